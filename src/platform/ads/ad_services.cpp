/*
 * Owns the three ad networks and gives them two common services: delayed reports and the showing
 * of an ad. Reports wait in a queue with a due time, and deliver, meant to run once per frame,
 * hands out those whose owner is still alive. beginShow freezes the game and mutes its sound, and
 * endShow undoes both before it tells the requester. Without a usable presenter the end of the ad
 * is itself a queued report.
 */
#include "platform/ads/ad_services.h"

#include <algorithm>

#include "platform/ads/global_network.h"
#include "platform/ads/orbi_ads.h"
#include "platform/ads/regional_network.h"
#include "platform/audio/audio_listener.h"
#include "platform/base/log.h"
#include "platform/device/settings.h"

namespace tv {

// Starts from the built-in defaults, so a missing setting falls back to them and not to the
// previous scene's value. Negative times become 0.
AdSimulation adSimulationFrom(const Settings& s) {
    AdSimulation a;
    const std::string p = "/ads/simulated/";
    a.latencySeconds = std::max(0.0, s.getNumber(p + "latencySeconds", a.latencySeconds));
    a.showSeconds = std::max(0.0, s.getNumber(p + "showSeconds", a.showSeconds));
    a.rewardedFinished = s.getBool(p + "rewardedFinished", a.rewardedFinished);
    a.orbiInitFails = s.getBool(p + "orbi/initFails", a.orbiInitFails);
    a.orbiInterstitialFill = s.getBool(p + "orbi/interstitialFill", a.orbiInterstitialFill);
    a.orbiRewardedFill = s.getBool(p + "orbi/rewardedFill", a.orbiRewardedFill);
    a.orbiShowFails = s.getBool(p + "orbi/showFails", a.orbiShowFails);
    a.orbiFailsInsideLoad = s.getBool(p + "orbi/failsInsideLoad", a.orbiFailsInsideLoad);
    a.globalFill = s.getBool(p + "global/fill", a.globalFill);
    a.globalOpenFails = s.getBool(p + "global/openFails", a.globalOpenFails);
    a.regionalInterstitialFill = s.getBool(p + "regional/interstitialFill", a.regionalInterstitialFill);
    a.regionalRewardedFill = s.getBool(p + "regional/rewardedFill", a.regionalRewardedFill);
    a.regionalShowFails = s.getBool(p + "regional/showFails", a.regionalShowFails);
    a.regionalRewardAmount = s.getInt(p + "regional/rewardAmount", a.regionalRewardAmount);
    a.regionalRewardType = s.getString(p + "regional/rewardType", a.regionalRewardType);
    a.orbiRewardedPlacement = s.getString("/ads/orbi/rewardedPlacement", a.orbiRewardedPlacement);
    return a;
}

AdServices::AdServices(Engine& engine)
    : engine_(engine),
      orbi_(std::make_unique<OrbiAds>(*this)),
      global_(std::make_unique<GlobalNetwork>(*this)),
      regional_(std::make_unique<RegionalNetwork>(*this)) {
    engine.provide(this);
}

AdServices::~AdServices() = default;

Log& AdServices::log() { return engine_.log(); }

void AdServices::sceneLoaded(Scene& scene) {
    if (const auto* s = scene.services().get<Settings>()) sim_ = adSimulationFrom(*s);
}

void AdServices::sceneUnloading(Scene&) {
    // This also discards the queued end of a simulated ad, so endShow has to be called directly
    // below, or the game would stay frozen and muted.
    reports_.clear();
    // The scene that asked for the ad is going: nobody is told it closed.
    closed_ = nullptr;
    if (showing_) endShow(false);
    orbi_->reset();
    regional_->reset();
}

void AdServices::post(std::weak_ptr<const void> alive, std::function<void()> report) {
    postAfter(sim_.latencySeconds, std::move(alive), std::move(report));
}

void AdServices::postAfter(double delay, std::weak_ptr<const void> alive, std::function<void()> report) {
    reports_.push_back({now_ + std::max(0.0, delay), order_++, std::move(alive), std::move(report)});
}

void AdServices::deliver() {
    // Unscaled time, because a shown ad sets timeScale to 0 and its own end would otherwise never
    // fall due.
    now_ += engine_.clock().unscaledDeltaTime;
    // A report may post more; those wait for their own time (at the earliest the next frame).
    std::vector<Report> due;
    for (auto it = reports_.begin(); it != reports_.end();) {
        // The tolerance absorbs rounding: ten frames of 0.1 summed as doubles give
        // 0.9999999999999999, which must still count as 1 second.
        if (it->due <= now_ + 1e-9) {
            due.push_back(std::move(*it));
            it = reports_.erase(it);
        } else {
            ++it;
        }
    }
    // std::sort does not keep equal elements in order, so order decides between reports due at the
    // same time: first posted, first run.
    std::sort(due.begin(), due.end(), [](const Report& a, const Report& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    for (Report& r : due) {
        // Checked right before each run, since an earlier report of the same batch may have
        // destroyed the owner.
        if (!r.alive.expired()) r.run();
    }
}

bool AdServices::beginShow(AdFormat format, const std::string& source, std::function<void(bool)> closed) {
    // A refused request never has its closed callback called; the caller must act on false. Going
    // on would also save the frozen time scale 0 as the one to restore.
    if (showing_) return false;
    showing_ = true;
    ++shown_;
    closed_ = std::move(closed);
    FrameClock& clock = engine_.clock();
    savedTimeScale_ = clock.timeScale;
    clock.timeScale = 0;
    AudioListener::setPaused(AudioPause::Ad, true);
    const char* kind = format == AdFormat::Rewarded ? "rewarded video" : "interstitial";
    engine_.log().info(std::string("ads: ") + source + " " + kind + " on screen, game paused");
    const uint64_t id = ++showId_;
    // The id ties the callback to its own show. If show 3 was ended by a scene change and show 4
    // is running, a late call for 3 is ignored.
    auto done = [this, id](bool finished) {
        if (showing_ && showId_ == id) endShow(finished);
    };
    if (presenter_ && presentable_) {
        presenter_->present(format, source, done);
    } else {
        const bool finished = format == AdFormat::Interstitial || sim_.rewardedFinished;
        // At the earliest the next frame, after the reports of the show itself.
        postAfter(std::max(sim_.showSeconds, 0.001), token_, [done, finished] { done(finished); });
    }
    return true;
}

void AdServices::endShow(bool finished) {
    showing_ = false;
    engine_.clock().timeScale = savedTimeScale_;
    AudioListener::setPaused(AudioPause::Ad, false);
    engine_.log().info(finished ? "ads: ad closed, game resumed" : "ads: ad closed early, game resumed");
    // Taken out before the call, because the callback may begin another ad, which stores its own
    // callback in closed_.
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (closed) closed(finished);
}

TV_REGISTER_SYSTEM(AdServices, false)

}  // namespace tv
