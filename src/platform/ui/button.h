#pragma once
// A button: a click calls `onClick`; held controls (throttle, steering) use press and release.
#include "platform/scene/component_decl.h"

namespace tv {

class Button : public Component {
public:
    Binding onClick;
    Binding onPress;
    Binding onRelease;
    bool interactable = true;

    /// What a tap does (also used by scripts and tests).
    void click();
    void press();
    void release();
    /// Held down by a pointer right now (drawn darker).
    bool isPressed() const { return pressed_; }

    void onDisable() override;
    static void describe(ComponentSchema<Button>& s);

private:
    bool pressed_ = false;
};

}  // namespace tv
