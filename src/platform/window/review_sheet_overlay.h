#pragma once
// The store's rating sheet, simulated: five stars the player picks with the mouse or the menu
// keys, a button that sends the rating and one that closes the sheet without it.
#include <functional>

#include "platform/window/modal_overlay.h"
#include "platform/device/review_service.h"

namespace tv {

class ReviewSheetOverlay : public ReviewSheet, public ModalOverlay {
public:
    void openSheet(std::function<void(int stars)> done) override;
    bool open() const override { return static_cast<bool>(done_); }
    int stars() const { return stars_; }
    bool click(const Vec2& p, int width, int height) override;
    void keys(const Input& input) override;
    void paint(int width, int height, bool russian, UiDrawList& out) const override;

private:
    struct Rects {
        float scale;
        Vec2 panelMin, panelMax, starMin[5], starMax[5], sendMin, sendMax, laterMin, laterMax;
    };
    static Rects rects(int width, int height);
    void finish(int stars);
    std::function<void(int)> done_;
    int stars_ = 0;
};

}  // namespace tv
