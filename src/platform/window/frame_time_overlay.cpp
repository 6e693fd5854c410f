/*
 * Keeps the latest frame times in a ring of 120 and paints their average, the frame rate that
 * follows from it, the draw calls and one bar per frame. addFrame() records whether or not the
 * overlay is visible, so the graph already has its history when it is switched on.
 */
#include "platform/window/frame_time_overlay.h"

#include <algorithm>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/ui_painter.h"

namespace tv {

void FrameTimeOverlay::addFrame(float s) {
    times_[next_] = s;
    // Once the ring is full, this slot holds the oldest frame, which the next call overwrites.
    next_ = (next_ + 1) % kFrames;
    count_ = std::min(count_ + 1, kFrames);
}

float FrameTimeOverlay::averageMs() const {
    if (!count_) return 0;
    float sum = 0;
    // Slots fill from 0, so the first count_ are the valid ones even before the ring is full.
    for (size_t i = 0; i < count_; ++i) sum += times_[i];
    return sum / static_cast<float>(count_) * 1000.0f;
}

void FrameTimeOverlay::paint(int width, int height, int drawCalls, UiDrawList& out) const {
    if (!visible_) return;
    UiElement e;
    const float s = static_cast<float>(height) / 1080.0f;
    e.toScreen = glm::scale(Mat4(1), Vec3(s, s, 1));
    // Top right, under the garage button: the minimap holds the top left, the wallet and the
    // game's messages the middle.
    const float w = 480, left = std::max(0.0f, static_cast<float>(width) / s - w - 20), top = 1080 - 270;
    out.quads.push_back(rectQuad(e, {left, top - 150}, {left + w, top}, {0, 0, 0, 0.55f}, 12));
    const float ms = averageMs();
    char line[96];
    std::snprintf(line, sizeof line, "%.1f ms  %.0f fps  %d draws", static_cast<double>(ms),
                  ms > 0 ? 1000.0 / static_cast<double>(ms) : 0.0, drawCalls);
    paintLabel(e, (1ull << 60) + 10, line, 30, false, {1, 1, 1, 1}, 0, {left + 16, top - 50}, {left + w, top - 8}, out);
    // Bars: green up to one 60 Hz frame, red beyond.
    const float x0 = left + 16, y0 = top - 140, barW = (w - 40) / kFrames;
    for (size_t i = 0; i < count_; ++i) {
        // Oldest first, so the newest bar is at the right. After 3 frames, next_ and count_ are
        // both 3 and i = 0 reads slot 0; when full, it reads slot next_. Adding kFrames first
        // keeps the unsigned subtraction from wrapping.
        const float t = times_[(next_ + kFrames - count_ + i) % kFrames] * 1000.0f;
        // At 2.4 units a millisecond, a 16.7 ms frame stands 40 high; the cap of 80 is reached at
        // about 33 ms.
        const float h = std::min(80.0f, t * 2.4f);
        const Color c = t <= 17.0f ? Color{0.3f, 0.9f, 0.4f, 0.9f} : Color{1, 0.35f, 0.3f, 0.9f};
        const float x = x0 + static_cast<float>(i) * barW;
        out.quads.push_back(rectQuad(e, {x, y0}, {x + barW * 0.8f, y0 + h}, c));
    }
}

}  // namespace tv
