/*
 * Raises a prompt while the player is inside the trigger, then destroys the trigger's object. The
 * stored key is written before the prompt is shown, and start removes the trigger when that key
 * already exists.
 */
#include "guidance/prompts_trigger_controller.h"

#include "guidance/uigame_promt.h"
#include "platform/physics/collider.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/store/save_store.h"

namespace tv {

const char* Prompts_trigger_controller::key() const {
    if (prompt_nomber == 1) return "startPrompt_save";
    if (prompt_nomber == 2) return "nearcarPrompt_save";
    return nullptr;
}

void Prompts_trigger_controller::start() {
    if (const char* k = key(); k && store().HasKey(k)) destroy(&gameObject());
}

void Prompts_trigger_controller::onTriggerStay(Collider& other) {
    const char* k = key();
    // The stay callback can come again before destruction completes, hence both checks. With an
    // unknown prompt_nomber the trigger stays and does nothing.
    if (!k || !other.gameObject().compareTag("Player") || isDestroyed() || gameObject().isDestroyed()) return;
    if (!store().HasKey(k)) {
        store().SetInt(k, 1);
        // The start prompt waits for the window; the car prompt replaces whatever is up.
        if (prompt_nomber == 1) UIGame_promt::queue(0);
        else UIGame_promt::raise(1);
    }
    destroy(&gameObject());
}

void Prompts_trigger_controller::describe(ComponentSchema<Prompts_trigger_controller>& s) {
    s.field("prompt_nomber", &Prompts_trigger_controller::prompt_nomber);
}

TV_REGISTER_COMPONENT(Prompts_trigger_controller)

}  // namespace tv
