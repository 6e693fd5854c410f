#pragma once
// Turns the laid-out canvases into quads: panels, icons, labels, sliders, input fields and
// the joystick, in hierarchy order.
#include <string>

#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_layout.h"

namespace tv {

class Scene;

void paintCanvases(const Scene& scene, int width, int height, UiDrawList& out);
/// Paints one element's components (used by paintCanvases and by tests); labels stay inside a
/// window of `window` pixels when it is given.
void paintElement(const UiElement& e, UiDrawList& out, Vec2 window = Vec2(0));

/// A label as it is set in a box: the font made smaller until it fits (not below a floor of
/// 60 percent), then cut with an ellipsis. Every label of the interface goes through it.
struct LabelFit {
    std::string text;
    int pixelSize = 0;
    Vec2 size{0};  ///< Window pixels.
};
LabelFit fitLabel(const std::string& text, int pixelSize, bool bold, Vec2 roomPixels);
/// The text with a line break at the last space before each line would pass `width` pixels.
std::string wrapLines(const std::string& text, int pixelSize, bool bold, float width);

/// Extras of a label: a plate behind it, and a window to stay inside.
struct LabelLook {
    Color backing{0, 0, 0, 0};
    Vec2 window{0};
    /// Break the text into lines at its spaces to fit the box's width.
    bool wrap = false;
};

/// A quad covering a rectangle of an element's frame.
UiQuad rectQuad(const UiElement& e, Vec2 min, Vec2 max, const Color& color, float cornerRadius = 0);
/// A label's bitmap placed in a rectangle of an element's frame by alignment (0 left,
/// 1 centre, 2 right), centred vertically.
void paintLabel(const UiElement& e, uint64_t key, const std::string& text, int fontSize, bool bold, const Color& color,
                int alignment, Vec2 min, Vec2 max, UiDrawList& out, const LabelLook& look = {});

}  // namespace tv
