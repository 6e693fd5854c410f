/*
 * Keeps a place supplied with a coin. start puts the first one out, a slow routine notices when
 * the reference has gone empty and arms a timer, and update runs that timer and spawns the
 * replacement. new_spawn hands control from the routine to update and back.
 */
#include "city/money_spawn_point.h"

#include "platform/base/random.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

void MoneySpawnPoint::spawnCoin() {
    this_money = money_pref.valid() ? scene().instantiate(money_pref, gameObject().position(), gameObject().rotation()) : nullptr;
}

void MoneySpawnPoint::start() {
    spawnCoin();
    new_spawn = false;
    startRoutine("Check_for_new_spawn", Check_for_new_spawn());
}

// Looking only every 6 to 10 seconds keeps hundreds of points cheap.
Routine MoneySpawnPoint::Check_for_new_spawn() {
    for (;;) {
        co_await wait(random().range(6, 10));
        if (!new_spawn && !this_money) {
            new_spawn = true;
            // The random head start makes points emptied together refill at different moments:
            // starting at 5 leaves 115 s to kRefillAt.
            new_spawn_timer = static_cast<float>(random().range(0, 9));
        }
    }
}

void MoneySpawnPoint::update() {
    if (!new_spawn) return;
    new_spawn_timer += deltaTime();
    if (new_spawn_timer >= kRefillAt) {
        spawnCoin();
        new_spawn = false;
    }
}

void MoneySpawnPoint::describe(ComponentSchema<MoneySpawnPoint>& s) {
    s.field("money_pref", &MoneySpawnPoint::money_pref)
        .field("this_money", &MoneySpawnPoint::this_money)
        .field("new_spawn", &MoneySpawnPoint::new_spawn)
        .field("new_spawn_timer", &MoneySpawnPoint::new_spawn_timer);
}

TV_REGISTER_COMPONENT(MoneySpawnPoint)

}  // namespace tv
