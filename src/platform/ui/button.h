#pragma once
// A button: a click calls `onClick`; held controls (throttle, steering) use press and release.
// Several holders may hold it at once (a finger, the key of its `control`, a script); it reads
// pressed while any does, and lets go (`onRelease`) when the last one does.
#include <string>
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class Button : public Component {
public:
    Binding onClick;
    Binding onPress;
    Binding onRelease;
    bool interactable = true;
    /// The game key that presses this control from the keyboard or a gamepad ("Throttle",
    /// "GetIn"; see the bindings in the settings); empty for none. A key press goes the way of a
    /// tap: pressed when the key goes down, released and clicked when it comes up.
    std::string control;
    /// The screen's way back ("back", "to game"): the back keys (Esc, gamepad B) press it while
    /// it is the front-most one that can be reached.
    bool back = false;
    /// The button a screen opens with focused for the menu keys; without one, its first button.
    bool firstFocus = false;

    /// Holders other than touches (touch ids are 0 and up).
    static constexpr int kKeyHolder = -1;
    static constexpr int kScriptHolder = -2;

    /// What a tap does (also used by scripts and tests).
    void click();
    void press() { pressBy(kScriptHolder); }
    void release() { releaseBy(kScriptHolder); }
    void pressBy(int holder);
    void releaseBy(int holder);
    /// Held down by some holder right now (drawn darker).
    bool isPressed() const { return !holders_.empty(); }
    bool heldBy(int holder) const;

    /// Chosen by the menu keys (drawn with a ring); set each frame by the window's focus.
    bool isFocused() const { return focused_; }
    void setFocused(bool on) { focused_ = on; }

    void update() override;
    void onDisable() override;
    static void describe(ComponentSchema<Button>& s);

private:
    std::vector<int> holders_;
    bool focused_ = false;
};

}  // namespace tv
