#pragma once
// Routes touches (the mouse is the first one) to the interface: buttons get press, release and
// click, sliders follow the finger, input fields take focus, the joystick drags. Each touch
// keeps the element it began on until it ends.
#include <functional>
#include <map>
#include <set>

#include "platform/base/math.h"
#include "platform/ui/ui_layout.h"

namespace tv {

class Input;
class InputField;
class Scene;
class Component;

/// The object a touch at that window pixel acts on (a button, slider, field or joystick), or
/// null; `swallowed` tells whether some element (a panel, a dialog's shade) took the touch.
/// `counts`, when given, says which elements may take it at all (the others let it through).
GameObject* touchTarget(const UiLayout& layout, const Vec2& screen, bool* swallowed = nullptr,
                        const std::function<bool(const UiElement&)>& counts = {});

class UiPointer {
public:
    /// Handles this frame's touches and keys for the scene's canvases in a window of that size.
    void process(Scene& scene, Input& input, float width, float height);
    /// The field that takes typing, or null.
    InputField* focusedField() const { return focused_; }
    /// True while some touch is held on an interface element (the game ignores it then).
    bool capturing() const { return !captured_.empty(); }
    /// True while the touch is held on the interface: it began on an element or a panel.
    bool captures(int touchId) const { return captured_.count(touchId) > 0; }
    /// Gives the field the keyboard (null takes it away), as a tap on it would.
    void focusField(InputField* f) { focus(f); }
    /// Forgets everything (a new scene).
    void reset();
    const UiLayout& layout() const { return layout_; }

private:
    struct Capture {
        GameObject* object = nullptr;
        uint64_t objectId = 0;
    };
    void began(Input& input, int id, const Vec2& p);
    void moved(Input& input, int id, const Vec2& p);
    void ended(Input& input, int id, const Vec2& p);
    /// True when a key ended the edit this frame.
    bool editField(Input& input);
    void focusShownFields();
    void focus(InputField* f);
    const UiElement* alive(const Capture& c) const;

    UiLayout layout_;
    std::map<int, Capture> captured_;
    InputField* focused_ = nullptr;
    uint64_t focusedId_ = 0;
    Scene* scene_ = nullptr;
    std::set<uint64_t> shownFields_;  // fields laid out last frame
};

}  // namespace tv
