#include "platform/window/notice_overlay.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace tv {

namespace {
constexpr uint64_t kKeyNotice = (1ull << 60) + 91;
}

void paintNotice(const PlayerNotice& notice, int width, int height, UiDrawList& out) {
    if (!notice.visible() || width <= 0 || height <= 0) return;
    const auto left = PlayerNotice::kShownSeconds - notice.age();
    const float alpha = static_cast<float>(std::clamp(left / PlayerNotice::kFadeSeconds, 0.0, 1.0));
    // Laid out on a 1080-high frame, above the bottom row of buttons: light on a dark band, so
    // it reads over the bright sky and the dark garage alike.
    const float scale = static_cast<float>(height) / 1080.0f;
    UiElement e;
    e.toScreen = glm::scale(Mat4(1), Vec3(scale, scale, 1));
    const float mid = static_cast<float>(width) / scale / 2;
    const Vec2 min(mid - 380, 260), max(mid + 380, 340);
    out.quads.push_back(rectQuad(e, min, max, {0.05f, 0.06f, 0.09f, 0.85f * alpha}, 40));
    paintLabel(e, kKeyNotice, notice.text(), 38, true, {1, 1, 1, alpha}, 1, min, max, out);
}

}  // namespace tv
