#pragma once
// A screen of the platform's own that holds the window while it is open (an advertisement, the
// store's rating sheet): the game under it takes no click and no key.
#include "platform/base/math.h"
#include "platform/ui/ui_draw_list.h"

namespace tv {

class Input;

class ModalOverlay {
public:
    virtual ~ModalOverlay() = default;
    virtual bool open() const = 0;
    /// A click at a window pixel (origin bottom left); an open overlay takes every click.
    virtual bool click(const Vec2& p, int width, int height) = 0;
    /// This frame's menu keys.
    virtual void keys(const Input& input) = 0;
    virtual void paint(int width, int height, bool russian, UiDrawList& out) const = 0;

protected:
    static bool inside(const Vec2& p, const Vec2& lo, const Vec2& hi) {
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
};

}  // namespace tv
