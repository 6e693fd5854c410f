#pragma once
// The key that presses an on-screen control, in a badge on it: the key of the control's binding
// for the device the player used last (the keyboard's first key, or the gamepad's first button),
// so a desktop player sees which key does what and a remapped key shows as remapped. It sits on
// the label that shows it and names the control of the button it belongs to unless it is given
// one of its own.
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

struct InputBindings;

class KeyHint : public Component {
public:
    /// The game key ("Throttle", "Deal"); empty: the `control` of the nearest button above.
    std::string control;

    void onEnable() override { refresh(); }
    void update() override { refresh(); }
    static void describe(ComponentSchema<KeyHint>& s);

    /// What the badge reads for `control` under those bindings and that device; a gamepad
    /// without a button for it shows the keyboard's key.
    static std::string label(const InputBindings& bindings, const std::string& control, bool gamepad, bool russian);

private:
    void refresh();
};

}  // namespace tv
