#pragma once
// The line that tells a new player where the controls are: shown for the first seconds of a
// run, gone for good once the controls sheet has been opened.
#include "platform/ui/ui_painter.h"

namespace tv {

class StartHint {
public:
    static constexpr double kShownSeconds = 12, kFadeSeconds = 2;

    void advance(double realSeconds) { age_ += realSeconds; }
    void dismiss() { dismissed_ = true; }
    bool visible() const { return !dismissed_ && age_ < kShownSeconds; }
    void paint(int width, int height, bool russian, UiDrawList& out) const;

private:
    double age_ = 0;
    bool dismissed_ = false;
};

}  // namespace tv
