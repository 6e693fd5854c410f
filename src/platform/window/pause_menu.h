#pragma once
// The Esc overlay: dims the game and offers resume, the controls sheet and quit, in the game's
// language. Game time stops while it is open. The menu keys move a highlight over its buttons
// the way they move the garage's focus, "MenuPress" presses it and "MenuBack" resumes.
#include "platform/base/math.h"
#include "platform/ui/ui_draw_list.h"

namespace tv {

class Input;

class PauseMenu {
public:
    enum class Choice { None, Resume, Controls, Quit };

    bool open() const { return open_; }
    /// Opening highlights the first button (resume).
    void setOpen(bool o);
    /// A click at a window pixel (origin bottom left); what it chose.
    Choice click(const Vec2& p, int width, int height) const;
    /// This frame's menu keys: the highlight moves; what a press chose.
    Choice keys(const Input& input, int width, int height);
    /// The highlighted button: 0 resume, 1 controls, 2 quit.
    int highlighted() const { return highlight_; }
    void paint(int width, int height, bool russian, UiDrawList& out) const;

private:
    struct Rects {
        Vec2 panelMin, panelMax;
        Vec2 buttonMin[3], buttonMax[3];  // resume, controls, quit
        float scale;
    };
    static Rects rects(int width, int height);
    bool open_ = false;
    int highlight_ = 0;
};

}  // namespace tv
