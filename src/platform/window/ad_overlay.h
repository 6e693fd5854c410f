#pragma once
// The simulated advertisements as the player sees them: an interstitial fills the screen with a
// close button that appears after a few seconds; a rewarded video counts down and may be closed
// early (no reward) or watched to its end (reward). Both say plainly that they are simulated, in
// the game's language. The game stands still under them (the ad services pause it).
#include <functional>
#include <string>

#include "platform/ads/ad_services.h"
#include "platform/window/modal_overlay.h"

namespace tv {

class AdOverlay : public AdPresenter, public ModalOverlay {
public:
    static constexpr double kCloseAfter = 5;     ///< Interstitial: seconds before it can be closed.
    static constexpr double kRewardedLength = 15; ///< Rewarded video: seconds to watch. [s]

    void present(AdFormat format, const std::string& source, std::function<void(bool finished)> closed) override;
    bool open() const override { return static_cast<bool>(closed_); }
    bool closable() const { return format_ == AdFormat::Rewarded || age_ >= kCloseAfter; }
    /// Real seconds; a rewarded video that has run its length ends with its reward.
    void advance(double seconds);
    bool click(const Vec2& p, int width, int height) override;
    /// Esc, Backspace or the press key close the ad once it may be closed.
    void keys(const Input& input) override;
    void paint(int width, int height, bool russian, UiDrawList& out) const override;

private:
    struct Rects {
        float scale;
        Vec2 screen, closeMin, closeMax;
    };
    Rects rects(int width, int height) const;
    void finish(bool finished);

    AdFormat format_ = AdFormat::Interstitial;
    std::string source_;
    std::function<void(bool)> closed_;
    double age_ = 0;
};

}  // namespace tv
