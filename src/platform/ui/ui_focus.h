#pragma once
// Keys and a gamepad reach the buttons that no key presses directly, such as the garage's
// screens: while no button with a `control` shows, the menu keys ("MenuUp", "MenuDown",
// "MenuLeft", "MenuRight") move a focus to the nearest shown button that way and "MenuPress"
// clicks it. The focused button is drawn with a ring. The city's own controls keep their keys
// (the focus is off while they show), so a key never does two things at once.
#include <cstdint>

#include "platform/base/math.h"

namespace tv {

class Button;
class Input;
class UiLayout;

class UiFocus {
public:
    /// After the pointer has laid out this frame's canvases.
    void process(const UiLayout& layout, const Input& input);
    /// The focused button's object id, 0 for none.
    uint64_t focusedObject() const { return focused_; }

private:
    void setFocus(Button* b);
    uint64_t focused_ = 0;
};

}  // namespace tv
