/*
 * Computes how much a canvas is scaled to fit its window, and registers the layout fields with
 * their limits.
 */
#include "platform/ui/rect_transform.h"

#include "platform/scene/component_schema.h"

#include <algorithm>
#include <cmath>

namespace tv {

float Canvas::scaleFactor(float width, float height) const {
    // A size of zero or less has no usable ratio or logarithm, so the scale falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || width <= 0 || height <= 0) return 1;
    // Blend in log space, so a window twice as wide and half as high keeps the scale.
    const float lw = std::log2(width / referenceResolution.x);
    const float lh = std::log2(height / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For a 1920x1080 reference, a 3840x1080 window gives lw = 1 and lh = 0; a blend of 0.5 yields
    // 2^0.5, about 1.41.
    float scale = std::exp2(lw + (lh - lw) * m);
    // A 1280 pixel window that must show 1600 units caps the scale at 0.8.
    if (minShown.x > 0) scale = std::min(scale, width / minShown.x);
    if (minShown.y > 0) scale = std::min(scale, height / minShown.y);
    return scale;
}

void RectTransform::describe(ComponentSchema<RectTransform>& s) {
    s.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

void Canvas::describe(ComponentSchema<Canvas>& s) {
    s.field("referenceResolution", &Canvas::referenceResolution).above(0)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).range(0, 1)
        .field("sortOrder", &Canvas::sortOrder)
        .field("minShown", &Canvas::minShown).atLeast(0);
}

TV_REGISTER_COMPONENT(RectTransform)
TV_REGISTER_COMPONENT(Canvas)

}  // namespace tv
