/*
 * Sorts the window's proportions into layout classes and fits scaled panels to it. The adapter
 * measures at start and whenever the size differs from the stored one, and calls apply() only when
 * the class changes. makeRoom() reads the panels' scales, so it has to follow the scaling.
 */
#include "core/screen_shape.h"

#include <algorithm>
#include <map>

#include "platform/base/log.h"
#include "platform/render/render_settings.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"

namespace tv {

namespace screen_shape {

int classify(float r) {
    // A 1920 x 1080 window arrives as 1.778 + 0.01 = 1.788, which is class 2. Exactly 1.9 or 1.5
    // falls into a gap.
    if (r > 1.9f) return 1;
    if (r > 1.51f && r < 1.89f) return 2;
    if (r < 1.5f) return 3;
    return 0;
}

int nearest(float r) {
    if (const int c = classify(r)) return c;
    // Only gap values get this far, and they are split at the middle: 1.893 gives 2, 1.897 gives
    // 1.
    if (r >= 1.89f) return r < 1.895f ? 2 : 1;
    return r < 1.505f ? 3 : 2;
}

const char* logName(int t) {
    switch (t) {
        case 1: return "Long_display";
        case 2: return "Normal_display";
        case 3: return "Pad_display";
        default: return "";
    }
}

void keepOnScreen(GameObject* panel) {
    if (!panel) return;
    if (auto* canvas = panel->getComponentInParent<Canvas>()) canvas->minShown = {kShownWidth, kShownHeight};
}

void makeRoom(const std::vector<GameObject*>& scaledPanels) {
    std::map<Canvas*, Vec2> grown;
    for (GameObject* p : scaledPanels) {
        Canvas* canvas = p ? p->getComponentInParent<Canvas>() : nullptr;
        if (!canvas) continue;
        const Vec3 s = p->localScale();
        // Each canvas starts at 1 on both axes, so shrunken panels never lower its minimum. The
        // largest scale wins per axis: 1.2 across asks for 1350 * 1.2 = 1620.
        Vec2& g = grown.try_emplace(canvas, Vec2(1)).first->second;
        g = glm::max(g, Vec2(s.x, s.y));
    }
    for (auto& [canvas, g] : grown) canvas->minShown = Vec2(kShownWidth, kShownHeight) * g;
}

void scalePanel(GameObject& panel, const Vec3& scale) {
    Vec3 s = scale;
    if (const auto* rect = panel.getComponent<RectTransform>()) {
        // Differing anchors mean that the panel stretches with its parent on this axis.
        if (rect->anchorMin.x != rect->anchorMax.x) s.x = std::min(s.x, 1.0f);
        if (rect->anchorMin.y != rect->anchorMax.y) s.y = std::min(s.y, 1.0f);
    }
    panel.setLocalScale(s);
}

}  // namespace screen_shape

void ScreenShapeAdapter::start() { measure(); }

void ScreenShapeAdapter::update() {
    // A resized window (or a fullscreen switch) is measured again.
    if (static_cast<float>(Screen::width) != screen_width || static_cast<float>(Screen::height) != screen_height) measure();
}

void ScreenShapeAdapter::measure() {
    screen_height = static_cast<float>(Screen::height);
    screen_width = static_cast<float>(Screen::width);
    // The size is already stored, so update() waits for another change instead of measuring each
    // frame.
    if (screen_height <= 0) return;
    display_ratio = screen_width / screen_height + 0.01f;
    int next = screen_shape::classify(display_ratio);
    if (next == 0) next = ratio_type != 0 ? ratio_type : screen_shape::nearest(display_ratio);
    if (next == ratio_type) return;
    ratio_type = next;
    apply();
    log().info(screen_shape::logName(ratio_type));
}

}  // namespace tv
