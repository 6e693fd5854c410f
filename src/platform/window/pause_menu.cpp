/*
 * Lays out three buttons, finds the one that a click or the menu keys choose, and paints them.
 * rects() is the single source of positions for click(), keys() and paint(), so what is drawn and
 * what responds stay together. A choice is only returned: neither click() nor keys() closes the
 * menu, which is left to the caller through setOpen().
 */
#include "platform/window/pause_menu.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/input.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_painter.h"
#include "platform/window/window_texts.h"

namespace tv {

namespace {
bool inside(const Vec2& p, const Vec2& lo, const Vec2& hi) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
// The buttons use this key plus their index, so offsets 2 to 4 are taken.
constexpr uint64_t kKeyTitle = (1ull << 60) + 1, kKeyButtons = (1ull << 60) + 2;
// The order must match the rectangles, the labels and colours in paint(), and highlight_, which
// all share this index.
constexpr PauseMenu::Choice kButtons[3] = {PauseMenu::Choice::Resume, PauseMenu::Choice::Controls, PauseMenu::Choice::Quit};
}  // namespace

PauseMenu::Rects PauseMenu::rects(int width, int height) {
    // Laid out on a 1080-high reference like the game's canvases.
    Rects r;
    r.scale = static_cast<float>(height) / 1080.0f;
    const Vec2 c(static_cast<float>(width) / r.scale * 0.5f, 540);
    r.panelMin = c - Vec2(320, 290);
    r.panelMax = c + Vec2(320, 290);
    for (int i = 0; i < 3; ++i) {
        // Offsets from the centre, y upwards: the tops are at 130, -10 and -150. Each button is
        // 110 high with 30 between, and the last ends at -260, inside the panel's -290.
        const float top = 130 - static_cast<float>(i) * 140;
        r.buttonMin[i] = c + Vec2(-240, top - 110);
        r.buttonMax[i] = c + Vec2(240, top);
    }
    return r;
}

void PauseMenu::setOpen(bool o) {
    // Only a change from closed to open resets the highlight; opening it again while open leaves
    // the player's place alone.
    if (o && !open_) highlight_ = 0;
    open_ = o;
}

PauseMenu::Choice PauseMenu::keys(const Input& input, int width, int height) {
    if (!open_) return Choice::None;
    const Rects r = rects(width, height);
    std::vector<FocusBox> boxes;
    // The boxes go in button order because the index that nextFocus() returns becomes highlight_.
    for (int i = 0; i < 3; ++i) boxes.push_back({r.buttonMin[i] * r.scale, r.buttonMax[i] * r.scale});
    for (const MenuWay& w : kMenuWays) {
        // One step for each press counted, so two presses within a frame move twice. A negative
        // result leaves the highlight where it is.
        for (int i = input.getKeyPresses(w.key); i > 0; --i) {
            if (const int next = nextFocus(boxes, highlight_, w.dir); next >= 0) highlight_ = next;
        }
    }
    // Read after the moves, so a press in the same frame takes the newly highlighted button; it
    // also wins over "MenuBack".
    if (input.getKeyDown("MenuPress")) return kButtons[highlight_];
    if (input.getKeyDown("MenuBack")) return Choice::Resume;
    return Choice::None;
}

PauseMenu::Choice PauseMenu::click(const Vec2& p, int width, int height) const {
    if (!open_) return Choice::None;
    const Rects r = rects(width, height);
    // The rectangles are in reference units, so the pixel is scaled to them instead.
    const Vec2 q = p / r.scale;
    for (int i = 0; i < 3; ++i) {
        if (inside(q, r.buttonMin[i], r.buttonMax[i])) return kButtons[i];
    }
    return Choice::None;
}

void PauseMenu::paint(int width, int height, bool russian, UiDrawList& out) const {
    if (!open_) return;
    const Rects r = rects(width, height);
    const WindowTexts& t = windowTexts(russian);
    UiElement e;
    e.toScreen = glm::scale(Mat4(1), Vec3(r.scale, r.scale, 1));
    const Vec2 screen(static_cast<float>(width) / r.scale, 1080);
    out.quads.push_back(rectQuad(e, Vec2(0), screen, {0.02f, 0.03f, 0.05f, 0.6f}));
    out.quads.push_back(rectQuad(e, r.panelMin, r.panelMax, {0.1f, 0.12f, 0.16f, 0.95f}, 28));
    paintLabel(e, kKeyTitle, t.pause, 64, true, {1, 1, 1, 1}, 1, {r.panelMin.x, r.panelMax.y - 130},
               {r.panelMax.x, r.panelMax.y - 20}, out);
    const char* labels[3] = {t.resume, t.controls, t.quit};
    const Color colors[3] = {{0.2f, 0.62f, 0.35f, 1}, {0.25f, 0.42f, 0.72f, 1}, {0.72f, 0.22f, 0.2f, 1}};
    for (int i = 0; i < 3; ++i) {
        if (i == highlight_) {
            // The same ring the garage's focus draws.
            const Vec2 ring(8);
            // Drawn before the button, which covers all but the outer 8 units; the radius 32 is
            // the button's 24 plus those 8.
            out.quads.push_back(rectQuad(e, r.buttonMin[i] - ring, r.buttonMax[i] + ring, {1, 0.85f, 0.3f, 1}, 32));
        }
        out.quads.push_back(rectQuad(e, r.buttonMin[i], r.buttonMax[i], colors[i], 24));
        paintLabel(e, kKeyButtons + static_cast<uint64_t>(i), labels[i], 44, true, {1, 1, 1, 1}, 1, r.buttonMin[i],
                   r.buttonMax[i], out);
    }
}

}  // namespace tv
