#pragma once
// Layout of an interface element inside its parent's rectangle. The object's local position
// is the offset of the pivot from the anchor point, in reference pixels; its local rotation
// and scale turn and scale the element about the pivot (needles, screen-shape adaptation).

#include "platform/scene/component_decl.h"
namespace tv {

class RectTransform : public Component {
public:
    /// Corners of the anchor box in the parent, 0..1 each; equal corners anchor to a point.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// Point of the element that sits at the anchor, 0..1 of its own size.
    Vec2 pivot{0.5f, 0.5f};
    /// Size added to the anchor box, in reference pixels (the whole size for point anchors).
    Vec2 sizeDelta{100,100};

    static void describe(ComponentSchema<RectTransform>& s);
};

/// Root of an interface laid out for a reference screen and scaled to the window.
class Canvas : public Component {
public:
    /// Phone landscape.
    Vec2 referenceResolution{1920, 1080};
    /// 0 scales with the width, 1 with the height, between blends the two. [Limit: 0..1]
    float matchWidthOrHeight = 0.5f;
    /// Higher draws on top.
    int sortOrder = 0;
    /// The window always shows at least this much of the reference layout, whatever its shape:
    /// the scale shrinks where the blend would push edge panels out. 0 for no limit. [reference pixels]
    Vec2 minShown{0, 0};

    /// Reference pixels to window pixels for a window of that size.
    float scaleFactor(float width, float height) const;
    static void describe(ComponentSchema<Canvas>& s);
};

}  // namespace tv
