#pragma once
// The Esc overlay: dims the game and offers resume, the controls sheet and quit, in the game's
// language. Game time stops while it is open.
#include "platform/base/math.h"
#include "platform/ui/ui_draw_list.h"

namespace tv {

class PauseMenu {
public:
    enum class Choice { None, Resume, Controls, Quit };

    bool open() const { return open_; }
    void setOpen(bool o) { open_ = o; }
    /// A click at a window pixel (origin bottom left); what it chose.
    Choice click(const Vec2& p, int width, int height) const;
    void paint(int width, int height, bool russian, UiDrawList& out) const;

private:
    struct Rects {
        Vec2 panelMin, panelMax;
        Vec2 buttonMin[3], buttonMax[3];  // resume, controls, quit
        float scale;
    };
    static Rects rects(int width, int height);
    bool open_ = false;
};

}  // namespace tv
