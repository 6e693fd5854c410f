/*
 * Shows a simulated full-screen advertisement and reports through a callback how it ended. After
 * present, advance counts the ad's age, click and keys may close it, and paint draws the current
 * state; the endings all go through finish. Layout is done in units of a screen 1080 high, and
 * rects serves both drawing and hit testing, so the visible button and the clickable area stay the
 * same.
 */
#include "platform/window/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/input.h"
#include "platform/ui/ui_painter.h"

namespace tv {

namespace {
// First of six consecutive keys; paint adds 0 to 5 so that its labels do not share one.
constexpr uint64_t kKeyAd = (1ull << 60) + 200;
}  // namespace

void AdOverlay::present(AdFormat format, const std::string& source, std::function<void(bool)> closed) {
    format_ = format;
    source_ = source;
    closed_ = std::move(closed);
    age_ = 0;
}

// The callback is moved out and the member cleared before the call, so a callback that presents
// the next ad does not have its new callback wiped afterwards.
void AdOverlay::finish(bool finished) {
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (closed) closed(finished);
}

void AdOverlay::advance(double seconds) {
    if (!open()) return;
    age_ += seconds;
    // A rewarded ad ends by itself with true once its full length has passed. An interstitial has
    // no such end here and waits for a click or a key.
    if (format_ == AdFormat::Rewarded && age_ >= kRewardedLength) finish(true);
}

AdOverlay::Rects AdOverlay::rects(int width, int height) const {
    Rects r;
    // Height alone sets the scale and the width follows. At 1280x720 the scale is 2/3 and the
    // screen 1920 units wide, so the close button spans x 1360 to 1880 and y 930 to 1040.
    r.scale = static_cast<float>(height) / 1080.0f;
    r.screen = Vec2(static_cast<float>(width) / r.scale, 1080);
    r.closeMin = Vec2(r.screen.x - 560, 1080 - 150);
    r.closeMax = Vec2(r.screen.x - 40, 1080 - 40);
    return r;
}

bool AdOverlay::click(const Vec2& p, int width, int height) {
    if (!open()) return false;
    const Rects r = rects(width, height);
    // The click comes in pixels and is divided back into layout units: at 1280x720, (1000, 650)
    // becomes (1500, 975), which is inside the button.
    if (closable() && inside(p / r.scale, r.closeMin, r.closeMax)) {
        // A rewarded video closed before its end pays nothing.
        finish(format_ == AdFormat::Interstitial);
    }
    return true;  // nothing under the ad takes a click
}

void AdOverlay::keys(const Input& input) {
    if (!open() || !closable()) return;
    // Follows the same rule as the button: true for an interstitial, false for a rewarded ad left
    // early.
    if (input.getKeyDown("Escape") || input.getKeyDown("MenuBack") || input.getKeyDown("MenuPress"))
        finish(format_ == AdFormat::Interstitial);
}

void AdOverlay::paint(int width, int height, bool ru, UiDrawList& out) const {
    // Empty sizes are refused before rects, which divides by a scale taken from the height.
    if (!open() || width <= 0 || height <= 0) return;
    const Rects r = rects(width, height);
    UiElement e;
    // Everything below is given in layout units; this matrix turns them into pixels.
    e.toScreen = glm::scale(Mat4(1), Vec3(r.scale, r.scale, 1));
    const float w = r.screen.x;
    const bool rewarded = format_ == AdFormat::Rewarded;
    out.quads.push_back(rectQuad(e, Vec2(0), r.screen, rewarded ? Color{0.08f, 0.1f, 0.2f, 1} : Color{0.1f, 0.05f, 0.16f, 1}));
    // A made-up product, so the screen reads as an advertisement at a glance.
    const Vec2 cardMin(w / 2 - 620, 250), cardMax(w / 2 + 620, 800);
    out.quads.push_back(rectQuad(e, cardMin, cardMax, rewarded ? Color{0.15f, 0.35f, 0.65f, 1} : Color{0.62f, 0.2f, 0.36f, 1}, 40));
    out.quads.push_back(rectQuad(e, Vec2(40, 1080 - 120), Vec2(560, 1080 - 50), {1, 0.82f, 0.2f, 1}, 18));
    paintLabel(e, kKeyAd, ru ? "СИМУЛЯЦИЯ РЕКЛАМЫ" : "SIMULATED ADVERTISEMENT", 34, true, {0.1f, 0.08f, 0.05f, 1}, 1,
               Vec2(40, 1080 - 120), Vec2(560, 1080 - 50), out);
    paintLabel(e, kKeyAd + 1, ru ? "Шины «Торвик»" : "Torvik Tyres", 96, true, {1, 1, 1, 1}, 1, Vec2(cardMin.x, 620),
               Vec2(cardMax.x, 760), out);
    paintLabel(e, kKeyAd + 2,
               ru ? "Держат дорогу в любую погоду. Это не настоящая реклама." : "They grip the road in any weather. This is not a real ad.",
               34, false, {1, 1, 1, 0.9f}, 1, Vec2(cardMin.x + 40, 430), Vec2(cardMax.x - 40, 600), out);
    paintLabel(e, kKeyAd + 3, ru ? "Источник: " + source_ : "Source: " + source_, 28, false, {1, 1, 1, 0.6f}, 1,
               Vec2(cardMin.x, 280), Vec2(cardMax.x, 340), out);
    std::string closeText;
    if (rewarded) {
        // Rounded up, so 4.2 s left reads as 5 and 0 appears only when the time is over.
        const int left = static_cast<int>(std::ceil(std::max(0.0, kRewardedLength - age_)));
        const float done = static_cast<float>(std::clamp(age_ / kRewardedLength, 0.0, 1.0));
        out.quads.push_back(rectQuad(e, Vec2(w / 2 - 600, 150), Vec2(w / 2 + 600, 180), {1, 1, 1, 0.2f}, 15));
        // The bar grows from its left edge: at half time on a 1920-unit screen it runs from x 360
        // to 960 of a track ending at 1560.
        out.quads.push_back(rectQuad(e, Vec2(w / 2 - 600, 150), Vec2(w / 2 - 600 + 1200 * done, 180), {1, 0.82f, 0.2f, 1}, 15));
        paintLabel(e, kKeyAd + 4, (ru ? "Награда через " : "Reward in ") + std::to_string(left) + (ru ? " с" : " s"), 44,
                   true, {1, 1, 1, 1}, 1, Vec2(w / 2 - 600, 60), Vec2(w / 2 + 600, 140), out);
        closeText = ru ? "Закрыть без награды" : "Close, no reward";
    } else if (closable()) {
        closeText = ru ? "Закрыть ✕" : "Close ✕";
    } else {
        closeText = (ru ? "Закрыть через " : "Close in ") + std::to_string(static_cast<int>(std::ceil(kCloseAfter - age_)));
    }
    // The button is drawn faint until closable() holds, the same test that click and keys apply.
    out.quads.push_back(rectQuad(e, r.closeMin, r.closeMax, closable() ? Color{1, 1, 1, 0.92f} : Color{1, 1, 1, 0.35f}, 26));
    paintLabel(e, kKeyAd + 5, closeText, 32, true, {0.1f, 0.1f, 0.12f, 1}, 1, r.closeMin, r.closeMax, out);
}

}  // namespace tv
