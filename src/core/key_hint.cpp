/*
 * Puts the name of a control's key into the Text on its object, working it out anew on each enable
 * and update, so a remap or a change of device needs no notification. refresh() settles the
 * control, the device and the language, and label() then picks the binding.
 */
#include "core/key_hint.h"

#include "platform/device/game_language.h"
#include "platform/input/input.h"
#include "platform/input/input_bindings.h"
#include "platform/input/key_names.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace tv {

std::string KeyHint::label(const InputBindings& bindings, const std::string& control, bool gamepad, bool russian) {
    if (gamepad) {
        const std::vector<std::string> pad = bindings.buttonsOf(control);
        if (!pad.empty()) return padLabel(pad.front(), russian);
    }
    // A control without a key either gives an empty string, which blanks the badge.
    const std::vector<std::string> keys = bindings.keysOf(control);
    return keys.empty() ? std::string() : keyLabel(keys.front(), russian);
}

void KeyHint::refresh() {
    auto* text = gameObject().getComponent<Text>();
    if (!text) return;
    std::string name = control;
    // The walk starts at the badge's own object; a Button whose control is empty is passed over
    // and the search goes on upwards.
    for (const GameObject* o = &gameObject(); name.empty() && o; o = o->parent()) {
        if (const auto* b = o->getComponent<Button>()) name = b->control;
    }
    const auto* lang = scene().services().get<GameLanguage>();
    text->text = label(input().bindings(), name, input().lastDevice() == InputDevice::gamepad, lang && lang->russian());
}

void KeyHint::describe(ComponentSchema<KeyHint>& s) { s.field("control", &KeyHint::control); }

TV_REGISTER_COMPONENT(KeyHint)

}  // namespace tv
