/*
 * Shows a five-star rating panel and hands the result to the callback given to openSheet(): 1 to 5
 * for a submitted rating, 0 when the player declines. Clicks and keys both change stars_ and end
 * through finish(), while rects() gives click() and paint() the same geometry. Choosing a star
 * does not submit it; that takes a second action.
 */
#include "platform/window/review_sheet_overlay.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/input.h"
#include "platform/ui/ui_painter.h"

namespace tv {

namespace {
constexpr uint64_t kKeySheet = (1ull << 60) + 220;
}  // namespace

void ReviewSheetOverlay::openSheet(std::function<void(int)> done) {
    done_ = std::move(done);
    stars_ = 0;
}

void ReviewSheetOverlay::finish(int stars) {
    // The callback is moved out and done_ cleared before the call, so a callback that opens the
    // sheet again does not have its new one wiped afterwards.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(stars);
}

ReviewSheetOverlay::Rects ReviewSheetOverlay::rects(int width, int height) {
    Rects r;
    r.scale = static_cast<float>(height) / 1080.0f;
    const Vec2 c(static_cast<float>(width) / r.scale * 0.5f, 540);
    r.panelMin = c - Vec2(430, 260);
    r.panelMax = c + Vec2(430, 260);
    for (int i = 0; i < 5; ++i) {
        // Star 2 sits on the centre line and the others are 150 apart. Each box is 130 wide, which
        // leaves 20 between neighbours, and the row reaches 365 to either side, within the panel's
        // 430.
        const float x = c.x + (static_cast<float>(i) - 2) * 150;
        r.starMin[i] = Vec2(x - 65, c.y - 40);
        r.starMax[i] = Vec2(x + 65, c.y + 90);
    }
    r.laterMin = c + Vec2(-380, -230);
    r.laterMax = c + Vec2(-20, -120);
    r.sendMin = c + Vec2(20, -230);
    r.sendMax = c + Vec2(380, -120);
    return r;
}

bool ReviewSheetOverlay::click(const Vec2& p, int width, int height) {
    if (!open()) return false;
    const Rects r = rects(width, height);
    const Vec2 q = p / r.scale;
    for (int i = 0; i < 5; ++i) {
        // The index counts from 0, the rating from 1. A later click on another star replaces the
        // choice.
        if (inside(q, r.starMin[i], r.starMax[i])) stars_ = i + 1;
    }
    // With no star chosen, a click on submit does nothing and the sheet stays open.
    if (inside(q, r.sendMin, r.sendMax) && stars_ > 0) finish(stars_);
    else if (inside(q, r.laterMin, r.laterMax)) finish(0);
    // Clicks that hit nothing are taken too, so none reaches the game.
    return true;
}

void ReviewSheetOverlay::keys(const Input& input) {
    if (!open()) return;
    // The lower bound is 0 until a star is chosen and 1 after that: from 0, left stays at 0 and
    // right gives 1; from 1, left stays at 1. The keys can therefore not take a rating back to
    // none.
    stars_ = std::clamp(stars_ + input.getKeyPresses("MenuRight") - input.getKeyPresses("MenuLeft"), std::min(stars_, 1), 5);
    // Uses the count just updated, so right and press in one frame submit the new rating.
    if (input.getKeyDown("MenuPress") && stars_ > 0) finish(stars_);
    else if (input.getKeyDown("Escape") || input.getKeyDown("MenuBack")) finish(0);
}

void ReviewSheetOverlay::paint(int width, int height, bool ru, UiDrawList& out) const {
    // A zero height would make the scale 0, and the layout divides by it.
    if (!open() || width <= 0 || height <= 0) return;
    const Rects r = rects(width, height);
    UiElement e;
    e.toScreen = glm::scale(Mat4(1), Vec3(r.scale, r.scale, 1));
    out.quads.push_back(rectQuad(e, Vec2(0), Vec2(static_cast<float>(width) / r.scale, 1080), {0, 0, 0, 0.55f}));
    out.quads.push_back(rectQuad(e, r.panelMin, r.panelMax, {0.97f, 0.97f, 0.98f, 1}, 30));
    paintLabel(e, kKeySheet, ru ? "Понравилась игра?" : "Enjoying the game?", 50, true, {0.1f, 0.1f, 0.12f, 1}, 1,
               Vec2(r.panelMin.x, r.panelMax.y - 110), Vec2(r.panelMax.x, r.panelMax.y - 30), out);
    paintLabel(e, kKeySheet + 1,
               ru ? "Оцените её в магазине (симуляция: ничего не отправляется)"
                  : "Rate it in the store (simulated: nothing is sent)",
               28, false, {0.3f, 0.3f, 0.35f, 1}, 1, Vec2(r.panelMin.x, r.panelMax.y - 170),
               Vec2(r.panelMax.x, r.panelMax.y - 110), out);
    for (int i = 0; i < 5; ++i) {
        const bool lit = i < stars_;
        // The stars take key offsets 2 to 6; the two button labels below use 8 and 9.
        paintLabel(e, kKeySheet + 2 + static_cast<uint64_t>(i), "★", 120, false,
                   lit ? Color{1, 0.74f, 0.1f, 1} : Color{0.78f, 0.8f, 0.84f, 1}, 1, r.starMin[i], r.starMax[i], out);
    }
    out.quads.push_back(rectQuad(e, r.laterMin, r.laterMax, {0.85f, 0.86f, 0.9f, 1}, 24));
    paintLabel(e, kKeySheet + 8, ru ? "Не сейчас" : "Not now", 36, true, {0.2f, 0.2f, 0.25f, 1}, 1, r.laterMin, r.laterMax, out);
    // Paler until a star is chosen, matching click() and keys(), which submit nothing before then.
    out.quads.push_back(rectQuad(e, r.sendMin, r.sendMax, stars_ > 0 ? Color{0.1f, 0.55f, 0.3f, 1} : Color{0.6f, 0.7f, 0.65f, 1}, 24));
    paintLabel(e, kKeySheet + 9, ru ? "Отправить" : "Submit", 36, true, {1, 1, 1, 1}, 1, r.sendMin, r.sendMax, out);
}

}  // namespace tv
