/*
 * Turns a laid-out scene into a flat list of quads, where a later quad covers an earlier one.
 * paintCanvases() builds a fresh layout and sends each element through paintElement(), which calls
 * one painter per component kind. Those painters work in the element's own frame and leave the
 * step to window pixels to rectQuad(). Text takes a longer path: paintLabel() wraps it if asked,
 * shrinks or cuts it with fitLabel(), then fetches a bitmap from TextCache. The quads keep
 * pointers to these bitmaps, so the bitmaps must outlive the use of the list.
 */
#include "platform/ui/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/font_library.h"
#include "platform/ui/icon_library.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_cache.h"

namespace tv {

namespace {
Color tint(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Held down: a bright control darkens, a dark one lights up (darker than dark would not show).
Color pressedLook(Color c) {
    // Weighted brightness, green counting most, decides which way the colour moves.
    const float light = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    if (light > 0.3f) return tint(c, 0.72f);
    // Each channel goes 35 percent of the way to white: 0.2 becomes 0.2 + 0.8 * 0.35 = 0.48. Alpha
    // rises to at least 0.9 so that a nearly transparent control shows the press too.
    return {c.r + (1 - c.r) * 0.35f, c.g + (1 - c.g) * 0.35f, c.b + (1 - c.b) * 0.35f, std::max(c.a, 0.9f)};
}

// Label keys: object id in the low bits, what the label is for in the top bits.
constexpr uint64_t kKeyText = 0;
// Keeps an InputField's label apart from a Text on the same object, which would otherwise share
// one cache key. Object ids must leave this bit clear.
constexpr uint64_t kKeyField = 1ull << 56;
}  // namespace

UiQuad rectQuad(const UiElement& e, Vec2 lo, Vec2 hi, const Color& color, float cornerRadius) {
    UiQuad q;
    q.corners[0] = e.screenPoint(lo);
    q.corners[1] = e.screenPoint({hi.x, lo.y});
    q.corners[2] = e.screenPoint(hi);
    q.corners[3] = e.screenPoint({lo.x, hi.y});
    q.color = color;
    const float s = e.pixelScale();
    q.size = (hi - lo) * s;
    // At most half the shorter side: a radius of 50 on a 40 by 20 quad becomes 10, which gives
    // round ends.
    q.cornerRadius = std::min(cornerRadius * s, std::min(std::fabs(q.size.x), std::fabs(q.size.y)) * 0.5f);
    return q;
}

LabelFit fitLabel(const std::string& text, int pixelSize, bool bold, Vec2 room) {
    FontLibrary& fonts = FontLibrary::instance();
    LabelFit f{text, pixelSize, fonts.measure(text, pixelSize, bold)};
    // A box without width gives nothing to fit to, so the text keeps its full size.
    if (text.empty() || room.x <= 0) return f;
    // For 40 pixels the floor is 24; for 10 it is 8, not 6. A size already below 8 is not shrunk
    // at all.
    const int floor = std::max(8, static_cast<int>(std::lround(pixelSize * 0.6f)));
    // A box lower than the font is as tight as one too narrow.
    const auto fits = [&](const Vec2& size, int px) { return size.x <= room.x && (room.y <= 0 || px <= room.y); };
    while (!fits(f.size, f.pixelSize) && f.pixelSize > floor) {
        const float byWidth = f.size.x > 0 ? room.x / f.size.x : 1;
        const float byHeight = room.y > 0 ? room.y / static_cast<float>(f.pixelSize) : 1;
        const int next = static_cast<int>(std::floor(static_cast<float>(f.pixelSize) * std::min(byWidth, byHeight)));
        // Width is taken as proportional to font size: 400 wide at 40 pixels in a room of 300
        // gives 30. Since real widths only roughly follow that, the loop measures again, and the
        // step of at least one pixel makes sure that it ends.
        f.pixelSize = std::max(floor, std::min(next, f.pixelSize - 1));
        f.size = fonts.measure(text, f.pixelSize, bold);
    }
    // Only width leads to cutting; a text still too tall at the floor is returned whole.
    if (f.size.x <= room.x) return f;
    // Still too wide at the floor: as many characters as fit, then an ellipsis.
    const size_t chars = utf8Length(text);
    // Starts at one character fewer than the whole text, which is known not to fit. If nothing
    // fits, n reaches 0 and the ellipsis alone remains.
    for (size_t n = chars; n-- > 0;) {
        std::string cut = utf8Prefix(text, n);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        // Trailing spaces are gone by now, so the ellipsis sits against the last letter.
        f.text = cut + "…";
        f.size = fonts.measure(f.text, f.pixelSize, bold);
        if (f.size.x <= room.x) break;
    }
    return f;
}

std::string wrapLines(const std::string& text, int pixelSize, bool bold, float width) {
    // Measuring every word each frame would cost; a label keeps its lines until something changes.
    struct Wrapped {
        std::string text;
        int pixelSize;
        bool bold;
        float width;
        std::string lines;
    };
    // Shared by all labels and matched on every input that affects the breaks. A changed text or
    // box width therefore adds a new entry rather than updating the old one.
    static std::vector<Wrapped> cache;
    for (const Wrapped& w : cache) {
        if (w.pixelSize == pixelSize && w.bold == bold && w.width == width && w.text == text) return w.lines;
    }
    FontLibrary& fonts = FontLibrary::instance();
    std::string lines, line;
    size_t start = 0;
    // The `<=` lets a text ending in a space yield a last empty word, which keeps that space. For
    // "to be" start goes 0, 3, 6, and 6 is past the size of 5, so the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        // An empty line takes the next word whatever its width, so a word wider than the box stays
        // whole on its own line; fitLabel() then shrinks it.
        if (!line.empty() && fonts.measure(longer, pixelSize, bold).x > width) {
            lines += line + "\n";
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    lines += line;
    // Drops the entry added first, even if it is still in use; that label is simply measured again
    // and re-added.
    if (cache.size() >= 64) cache.erase(cache.begin());
    cache.push_back({text, pixelSize, bold, width, lines});
    return lines;
}

void paintLabel(const UiElement& e, uint64_t key, const std::string& text, int fontSize, bool bold, const Color& color,
                int alignment, Vec2 lo, Vec2 hi, UiDrawList& out, const LabelLook& look) {
    if (text.empty() || color.a <= 0) return;
    const float s = e.pixelScale();
    const int px = static_cast<int>(std::lround(std::max(1, fontSize) * s));
    // Too small to read. Passing this test also means s is above zero, which the divisions below
    // rely on.
    if (px < 4) return;
    // Room and font size are both in window pixels here. The line breaks are chosen at the full
    // size and stay where they are if fitLabel() then picks a smaller one.
    const LabelFit fit = look.wrap ? fitLabel(wrapLines(text, px, bold, (hi.x - lo.x) * s), px, bold, (hi - lo) * s)
                                   : fitLabel(text, px, bold, (hi - lo) * s);
    const Bitmap& b = TextCache::instance().get(key, fit.text, fit.pixelSize, bold);
    if (b.width <= 0) return;
    // Back to the element's frame: a bitmap 120 pixels wide at a scale of 2 takes up 60 units.
    const Vec2 size(static_cast<float>(b.width) / s, static_cast<float>(b.height) / s);
    float x = lo.x;
    if (alignment == static_cast<int>(TextAlign::Center)) x = (lo.x + hi.x - size.x) * 0.5f;
    else if (alignment == static_cast<int>(TextAlign::Right)) x = hi.x - size.x;
    float y = (lo.y + hi.y - size.y) * 0.5f;
    const bool plate = look.backing.a > 0;
    const Vec2 pad = plate ? Vec2(size.y * 0.45f, size.y * 0.08f) : Vec2(0);
    if (look.window.x > 0 && look.window.y > 0 && s > 0) {
        // Kept inside the window: a label by the edge moves in rather than running off it.
        const Vec2 a = e.screenPoint({x - pad.x, y - pad.y}), c = e.screenPoint({x + size.x + pad.x, y + size.y + pad.y});
        // A turned or mirrored element can swap the two corners, so they are sorted before the
        // edges are tested.
        const Vec2 smin = glm::min(a, c), smax = glm::max(a, c);
        const float margin = 4;
        // With a window 800 wide, a right edge at 810 and s = 2, the label moves left by (810 -
        // 800 + 4) / 2 = 7 units. The right edge is tested first, so a label too wide for the
        // window lines up with that side.
        if (smax.x > look.window.x - margin) x -= (smax.x - look.window.x + margin) / s;
        else if (smin.x < margin) x += (margin - smin.x) / s;
        if (smax.y > look.window.y - margin) y -= (smax.y - look.window.y + margin) / s;
        else if (smin.y < margin) y += (margin - smin.y) / s;
    }
    if (plate) {
        // Pushed before the text so that it lies beneath. The radius is half the plate's height,
        // which rounds its ends fully.
        out.quads.push_back(rectQuad(e, {x - pad.x, y - pad.y}, {x + size.x + pad.x, y + size.y + pad.y}, look.backing,
                                     size.y * 0.5f + pad.y));
    }
    // Whole pixels keep glyphs crisp.
    UiQuad q = rectQuad(e, {x, y}, {x + size.x, y + size.y}, color);
    for (Vec2& c : q.corners) c = glm::round(c);
    // Points into TextCache; the pixels are not copied.
    q.bitmap = &b;
    out.quads.push_back(q);
}

namespace {
void paintImage(const UiElement& e, const Image& img, const Button* button, UiDrawList& out) {
    Color c = img.color;
    if (button) {
        if (!button->interactable) c.a *= 0.45f;
        else if (button->isPressed()) c = pressedLook(c);
    }
    if (c.a <= 0) return;
    Vec2 lo = e.rectMin, hi = e.rectMax;
    const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    // Cropped from the right, and uvMax.x below shrinks by the same share, so a picture is cut off
    // rather than squeezed: fill 0.25 on a width of 200 shows the first quarter in 50 units.
    hi.x = lo.x + (hi.x - lo.x) * fill;
    // The menu keys' choice: a ring around the button.
    if (button && button->isFocused()) {
        const Vec2 ring(8);
        // A filled quad 8 units larger on each side, pushed first, so that an opaque panel covers
        // all but its rim. It follows the cropped width.
        out.quads.push_back(rectQuad(e, lo - ring, hi + ring, {1, 0.85f, 0.3f, 1}, img.cornerRadius + 8));
    }
    UiQuad q = rectQuad(e, lo, hi, c, img.icon.empty() ? img.cornerRadius : 0);
    q.uvMax.x = fill;
    if (!img.icon.empty()) {
        q.bitmap = IconLibrary::instance().find(img.icon);
        if (!q.bitmap) q.cornerRadius = img.cornerRadius;  // unknown icon: plain panel
    } else if (img.cameraPicture) {
        q.cameraObject = img.cameraPicture->id();
    }
    out.quads.push_back(q);
}

void paintSlider(const UiElement& e, const Slider& s, UiDrawList& out) {
    const float range = s.maxValue - s.minValue;
    // A range of zero counts as empty instead of dividing by it. A reversed range works too: min
    // 10, max 0, value 5 gives -5 / -10 = 0.5.
    const float t = range != 0 ? std::clamp((s.value - s.minValue) / range, 0.0f, 1.0f) : 0.0f;
    const Vec2 lo = e.rectMin, hi = e.rectMax;
    const float h = hi.y - lo.y;
    const float cy = (lo.y + hi.y) * 0.5f;
    const float track = std::max(4.0f, h * 0.22f);
    out.quads.push_back(rectQuad(e, {lo.x, cy - track / 2}, {hi.x, cy + track / 2}, {0.1f, 0.12f, 0.16f, 0.6f}, track / 2));
    const float x = lo.x + (hi.x - lo.x) * t;
    // Drawn over the full track and ends at the knob's centre, so the knob hides its right end.
    out.quads.push_back(rectQuad(e, {lo.x, cy - track / 2}, {x, cy + track / 2}, {0.35f, 0.75f, 1.0f, 1}, track / 2));
    const float r = h * 0.45f;
    if (s.isFocused()) {
        // The menu keys' choice: a ring around the knob, as around a button.
        const float ring = r + 8;
        out.quads.push_back(rectQuad(e, {x - ring, cy - ring}, {x + ring, cy + ring}, {1, 0.85f, 0.3f, 1}, ring));
    }
    out.quads.push_back(rectQuad(e, {x - r, cy - r}, {x + r, cy + r}, {1, 1, 1, 1}, r));
}

void paintField(const UiElement& e, const InputField& f, UiDrawList& out) {
    const float pad = 16;
    const Vec2 lo = e.rectMin + Vec2(pad, 0), hi = e.rectMax - Vec2(pad, 0);
    const uint64_t key = e.object->id() | kKeyField;
    const bool empty = f.text.empty();
    const Color placeholderColor{f.textColor.r, f.textColor.g, f.textColor.b, f.textColor.a * 0.45f};
    paintLabel(e, key, empty ? f.placeholder : f.text, f.fontSize, false, empty ? placeholderColor : f.textColor, 0, lo,
               hi, out);
    if (!f.focused()) return;
    // The caret blinks at the character it stands before.
    const float s = e.pixelScale();
    const int px = static_cast<int>(std::lround(f.fontSize * s));
    const std::string before = utf8Prefix(f.text, static_cast<size_t>(f.caret()));
    // measure() answers in window pixels, so the division by s brings the width back to the
    // element's frame.
    const float x = lo.x + FontLibrary::instance().measure(before, px).x / s;
    const float h = static_cast<float>(f.fontSize) * 1.1f;
    const float cy = (lo.y + hi.y) * 0.5f;
    out.quads.push_back(rectQuad(e, {x, cy - h / 2}, {x + 2.5f, cy + h / 2}, f.textColor));
}

void paintJoystick(const UiElement& e, const Joystick& j, UiDrawList& out) {
    const Vec2 c = (e.rectMin + e.rectMax) * 0.5f;
    // The knob's radius follows the shorter side: an element of 200 by 300 gives 44.
    const float r = std::min(e.size().x, e.size().y) * 0.22f;
    const Vec2 k = c + j.knobOffset();
    UiQuad q = rectQuad(e, k - Vec2(r), k + Vec2(r), j.knobColor, r);
    out.quads.push_back(q);
}
}  // namespace

void paintElement(const UiElement& e, UiDrawList& out, Vec2 window) {
    const GameObject& o = *e.object;
    const Button* button = o.getComponent<Button>();
    // The order of these calls is the stacking order within an element: the image goes first as
    // background, the text last on top.
    if (const Image* img = o.getComponent<Image>(); img && img->enabled()) paintImage(e, *img, button, out);
    if (const Slider* s = o.getComponent<Slider>(); s && s->enabled()) paintSlider(e, *s, out);
    if (const InputField* f = o.getComponent<InputField>(); f && f->enabled()) paintField(e, *f, out);
    if (const Joystick* j = o.getComponent<Joystick>(); j && j->enabled()) paintJoystick(e, *j, out);
    if (const Text* t = o.getComponent<Text>(); t && t->enabled()) {
        paintLabel(e, o.id() | kKeyText, t->text, t->fontSize, t->bold, t->color, t->alignment, e.rectMin, e.rectMax, out,
                   {t->backing, window, t->wrap});
    }
}

void paintCanvases(const Scene& scene, int width, int height, UiDrawList& out) {
    UiLayout layout;
    layout.build(scene, static_cast<float>(width), static_cast<float>(height));
    const Vec2 window(static_cast<float>(width), static_cast<float>(height));
    for (const UiElement& e : layout.elements()) paintElement(e, out, window);
    // Called after the last label of the frame has fetched its bitmap.
    TextCache::instance().endFrame();
}

}  // namespace tv
