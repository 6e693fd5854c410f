/*
 * Runs an endless routine that copies the shared driving flag onto the smoke object's active
 * state.
 */
#include "core/exhaust_gas_control.h"

#include "core/game_control.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void Exhaust_Gas_control::start() { startRoutine("Exhaust_work", Exhaust_work()); }

Routine Exhaust_Gas_control::Exhaust_work() {
    for (;;) {
        // Waiting first leaves the smoke as the scene set it for 0.3 s.
        co_await wait(0.3);
        if (normalExhaustGas1) normalExhaustGas1->setActive(GameControl::driving);
    }
}

void Exhaust_Gas_control::describe(ComponentSchema<Exhaust_Gas_control>& s) {
    s.field("normalExhaustGas1", &Exhaust_Gas_control::normalExhaustGas1);
}

TV_REGISTER_COMPONENT(Exhaust_Gas_control)

}  // namespace tv
