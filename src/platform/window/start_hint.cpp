/*
 * Paints the hint as a dark plate with one line of text, both fading by the same alpha as the age
 * nears its limit.
 */
#include "platform/window/start_hint.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/window/window_texts.h"

namespace tv {

namespace {
constexpr uint64_t kKeyHint = (1ull << 60) + 90;
}

void StartHint::paint(int width, int height, bool russian, UiDrawList& out) const {
    if (!visible() || width <= 0 || height <= 0) return;
    // Stays at 1 until two seconds remain: at age 11 it is (12 - 11) / 2 = 0.5.
    const float alpha = static_cast<float>(std::clamp((kShownSeconds - age_) / kFadeSeconds, 0.0, 1.0));
    // Laid out on a 1080-high frame, under the HUD's money bar.
    const float scale = static_cast<float>(height) / 1080.0f;
    UiElement e;
    e.toScreen = glm::scale(Mat4(1), Vec3(scale, scale, 1));
    // In layout units: at 2560x1440 the scale is 1.333 and mid is 960.
    const float mid = static_cast<float>(width) / scale / 2;
    const Vec2 min(mid - 330, 1080 - 200), max(mid + 330, 1080 - 130);
    out.quads.push_back(rectQuad(e, min, max, {0.05f, 0.06f, 0.09f, 0.75f * alpha}, 34));
    paintLabel(e, kKeyHint, windowTexts(russian).startHint, 36, true, {1, 1, 1, alpha}, 1, min, max, out);
}

}  // namespace tv
