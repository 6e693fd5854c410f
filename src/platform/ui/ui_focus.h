#pragma once
// Keys and a gamepad reach the buttons that no key presses directly, such as the garage's
// screens: while no button with a `control` shows, the menu keys ("MenuUp", "MenuDown",
// "MenuLeft", "MenuRight") move a focus to the nearest button that way and "MenuPress" clicks
// it; Left and Right move a focused slider. Only what a tap could reach takes the focus: a
// button under a dialog's shade is out of reach as it is for the mouse, so the focus stays in
// the screen in front; a fade that covers everything (and has nothing to press) does not
// stop the keys, so a key right after a screen change still counts. A screen that opens focuses its remembered, its `firstFocus` or its
// first button; "MenuBack" (and the window's Esc) presses the front-most `back` button;
// "MenuNext" (Tab) goes to the next control in the screen's order. A text field takes the
// focus like a button, and "MenuPress" on it starts typing. The
// city's own controls keep their keys (the focus is off while they show), so a key never does
// two things at once.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/base/math.h"

namespace tv {

class Input;
class InputField;
class UiLayout;

/// A control's box in window pixels (y up).
struct FocusBox {
    Vec2 lo{0}, hi{0};
    Vec2 centre() const { return (lo + hi) * 0.5f; }
};

/// Of the boxes, the one to go to from `current` moving `way`: the nearest ahead, a row
/// followed before a jump to the next; -1 when nothing lies ahead.
int nextFocus(const std::vector<FocusBox>& boxes, int current, const Vec2& way);

/// The four menu ways with their keys, for every focus (the garage's, the pause menu's).
struct MenuWay {
    const char* key;
    Vec2 dir;  // window pixels, y up
};
extern const MenuWay kMenuWays[4];

class UiFocus {
public:
    /// After the pointer has laid out this frame's canvases.
    void process(const UiLayout& layout, const Input& input);
    /// The focused button's or slider's object id, 0 for none.
    uint64_t focusedObject() const { return focused_; }
    /// Moves the focus to that object when it can take it (tests, a click).
    bool focusOn(const UiLayout& layout, uint64_t objectId);
    /// What the focus can reach this frame, front-most last.
    std::vector<uint64_t> reachable(const UiLayout& layout) const;
    /// Clicks the front-most reachable `back` button; false when the screen has none.
    bool pressBack(const UiLayout& layout);
    /// The text field "MenuPress" chose this frame to type into, or null; the window hands
    /// it to the pointer, which owns the typing.
    InputField* takeEditRequest() {
        InputField* f = editRequest_;
        editRequest_ = nullptr;
        return f;
    }

private:
    struct Target;
    std::vector<Target> targets(const UiLayout& layout) const;
    uint64_t opening(const std::vector<Target>& ts, const std::set<uint64_t>& groups) const;

    static constexpr int kMaxPressesLeft = 3;
    uint64_t focused_ = 0;
    int pressesLeft_ = 0;  // "MenuPress" presses of an earlier frame still to press
    InputField* editRequest_ = nullptr;
    Vec2 focusedAt_{0};
    std::set<uint64_t> groups_;               // the screens that held targets last frame
    std::map<uint64_t, uint64_t> remembered_;  // screen -> its last focused object
};

}  // namespace tv
