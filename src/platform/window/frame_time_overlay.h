#pragma once
// F3: frame time, frames per second and draw calls at the top right, with a graph of
// the last two seconds.
#include <array>
#include <cstddef>

#include "platform/ui/ui_draw_list.h"

namespace tv {

class FrameTimeOverlay {
public:
    bool visible() const { return visible_; }
    void toggle() { visible_ = !visible_; }
    /// Real seconds the last frame took.
    void addFrame(float seconds);
    float averageMs() const;
    void paint(int width, int height, int drawCalls, UiDrawList& out) const;

private:
    static constexpr size_t kFrames = 120;
    std::array<float, kFrames> times_{};
    size_t next_ = 0;
    size_t count_ = 0;
    bool visible_ = false;
};

}  // namespace tv
