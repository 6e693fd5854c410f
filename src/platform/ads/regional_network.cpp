/*
 * Runs the life of a regional ad: request, loaded, shown, dismissed, with Destroy possible at any
 * point. Load answers go through `later`, which holds the ad weakly and drops them once it is
 * destroyed. Show reports hold it strongly and arrive regardless. Ads must be owned by a
 * shared_ptr, as both ways take a pointer from the object itself.
 */
#include "platform/ads/regional_network.h"

#include "platform/ads/ad_services.h"

namespace tv {

void RegionalAd::later(std::function<void(RegionalAd&)> call) {
    std::weak_ptr<RegionalAd> self = weak_from_this();
    services_->post(self, [self, call] {
        auto me = self.lock();
        if (me && !me->destroyed_) call(*me);
    });
}

void RegionalAd::LoadAd() {
    // A second request while one is pending is ignored, so each accepted request has at most one
    // answer. A new request also gives up an ad already loaded.
    if (destroyed_ || loading_) return;
    loading_ = true;
    loaded_ = false;
    const AdSimulation& sim = services_->simulation();
    const bool fill = (rewarded_ ? sim.regionalRewardedFill : sim.regionalInterstitialFill) && !adUnitId_.empty();
    later([fill](RegionalAd& ad) {
        // Cleared before the handlers run, so a failure handler can call LoadAd again at once.
        ad.loading_ = false;
        if (!fill) {
            if (ad.OnAdFailedToLoad) ad.OnAdFailedToLoad(ad.adUnitId_.empty() ? "no ad unit identifier" : "Ad request completed successfully, but there are no ads available.");
            return;
        }
        ad.loaded_ = true;
        if (ad.OnAdLoaded) ad.OnAdLoaded();
    });
}

void RegionalAd::Show() {
    if (!IsLoaded()) return;
    loaded_ = false;
    // An ad on screen reports its show and its dismissal even when a new request has replaced
    // (destroyed) it meanwhile: the service keeps it until it is closed.
    std::shared_ptr<RegionalAd> me = shared_from_this();
    // The strong pointer is both the token and part of the closure, so the ad lives until the
    // report has run, even if its user has let go.
    auto report = [this, me](std::function<void(RegionalAd&)> call) {
        services_->postAfter(0, me, [me, call] { call(*me); });
    };
    if (services_->simulation().regionalShowFails) {
        report([](RegionalAd& ad) {
            if (ad.OnAdFailedToShow) ad.OnAdFailedToShow("simulated failure to show");
        });
        return;
    }
    const bool shown = services_->beginShow(rewarded_ ? AdFormat::Rewarded : AdFormat::Interstitial, "regional network",
                                            [me](bool finished) {
                                                // The reward comes before the dismissal, so a
                                                // dismissal handler can already see whether it was
                                                // earned.
                                                me->finished(finished);
                                                if (me->OnAdDismissed) me->OnAdDismissed();
                                            });
    if (!shown) {
        report([](RegionalAd& ad) {
            if (ad.OnAdFailedToShow) ad.OnAdFailedToShow("another ad is on screen");
        });
        return;
    }
    report([](RegionalAd& ad) {
        if (ad.OnAdShown) ad.OnAdShown();
    });
    report([](RegionalAd& ad) {
        if (ad.OnImpression) ad.OnImpression("{\"network\": \"regional\", \"simulated\": true}");
    });
}

void RegionalAd::Destroy() {
    // Nothing clears this flag: later LoadAd and Show calls do nothing, and a pending load answer
    // is dropped.
    destroyed_ = true;
    loaded_ = loading_ = false;
}

void RegionalRewardedAd::finished(bool watchedToEnd) {
    if (watchedToEnd && OnRewarded) {
        // Amount and type are read when the ad closes, so settings changed while it is up take
        // effect.
        const AdSimulation& sim = services_->simulation();
        OnRewarded(sim.regionalRewardAmount, sim.regionalRewardType);
    }
}

std::shared_ptr<RegionalInterstitial> RegionalNetwork::createInterstitial(const std::string& adUnitId) {
    return std::make_shared<RegionalInterstitial>(services_, adUnitId);
}

std::shared_ptr<RegionalRewardedAd> RegionalNetwork::createRewarded(const std::string& adUnitId) {
    return std::make_shared<RegionalRewardedAd>(services_, adUnitId);
}

}  // namespace tv
