#include "platform/window/pause_menu.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/ui_painter.h"

namespace tv {

namespace {
bool inside(const Vec2& p, const Vec2& lo, const Vec2& hi) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
constexpr uint64_t kKeyTitle = (1ull << 60) + 1, kKeyResume = (1ull << 60) + 2, kKeyQuit = (1ull << 60) + 3;
}  // namespace

PauseMenu::Rects PauseMenu::rects(int width, int height) {
    // Laid out on a 1080-high reference like the game's canvases.
    Rects r;
    r.scale = static_cast<float>(height) / 1080.0f;
    const Vec2 c(static_cast<float>(width) / r.scale * 0.5f, 540);
    r.panelMin = c - Vec2(320, 230);
    r.panelMax = c + Vec2(320, 230);
    r.resumeMin = c + Vec2(-240, -20);
    r.resumeMax = c + Vec2(240, 90);
    r.quitMin = c + Vec2(-240, -170);
    r.quitMax = c + Vec2(240, -60);
    return r;
}

PauseMenu::Choice PauseMenu::click(const Vec2& p, int width, int height) const {
    if (!open_) return Choice::None;
    const Rects r = rects(width, height);
    const Vec2 q = p / r.scale;
    if (inside(q, r.resumeMin, r.resumeMax)) return Choice::Resume;
    if (inside(q, r.quitMin, r.quitMax)) return Choice::Quit;
    return Choice::None;
}

void PauseMenu::paint(int width, int height, UiDrawList& out) const {
    if (!open_) return;
    const Rects r = rects(width, height);
    UiElement e;
    e.toScreen = glm::scale(Mat4(1), Vec3(r.scale, r.scale, 1));
    const Vec2 screen(static_cast<float>(width) / r.scale, 1080);
    out.quads.push_back(rectQuad(e, Vec2(0), screen, {0.02f, 0.03f, 0.05f, 0.6f}));
    out.quads.push_back(rectQuad(e, r.panelMin, r.panelMax, {0.1f, 0.12f, 0.16f, 0.95f}, 28));
    paintLabel(e, kKeyTitle, "Pause", 64, true, {1, 1, 1, 1}, 1, {r.panelMin.x, r.panelMax.y - 130},
               {r.panelMax.x, r.panelMax.y - 20}, out);
    out.quads.push_back(rectQuad(e, r.resumeMin, r.resumeMax, {0.2f, 0.62f, 0.35f, 1}, 24));
    paintLabel(e, kKeyResume, "Resume", 44, true, {1, 1, 1, 1}, 1, r.resumeMin, r.resumeMax, out);
    out.quads.push_back(rectQuad(e, r.quitMin, r.quitMax, {0.72f, 0.22f, 0.2f, 1}, 24));
    paintLabel(e, kKeyQuit, "Quit", 44, true, {1, 1, 1, 1}, 1, r.quitMin, r.quitMax, out);
}

}  // namespace tv
