/*
 * Simulates the Orbi service around a set of loaded placements: a filled load adds one, and an
 * accepted show removes it. Outcomes go to the listener passed with each call, mostly through the
 * ad services' queue. The listener is a raw pointer, so the `alive` token must expire no later
 * than the listener dies.
 */
#include "platform/ads/orbi_ads.h"

#include "platform/ads/ad_services.h"

namespace tv {

const char* orbiCompletionName(OrbiCompletion c) {
    switch (c) {
        case OrbiCompletion::Skipped: return "SKIPPED";
        case OrbiCompletion::Completed: return "COMPLETED";
        default: return "UNKNOWN";
    }
}

void OrbiAds::reset() {
    initialized_ = false;
    loaded_.clear();
}

void OrbiAds::initialize(const std::string& gameId, bool testMode, OrbiListener* listener, std::weak_ptr<const void> alive) {
    const bool fails = services_.simulation().orbiInitFails || gameId.empty();
    services_.post(alive, [this, listener, fails, gameId] {
        if (fails) {
            listener->OnInitializationFailed("INTERNAL_ERROR", gameId.empty() ? "no game identifier" : "simulated failure");
            return;
        }
        initialized_ = true;
        listener->OnInitializationComplete();
    });
}

void OrbiAds::load(const std::string& placement, OrbiListener* listener, std::weak_ptr<const void> alive) {
    const AdSimulation& sim = services_.simulation();
    const bool fill = placement == sim.orbiRewardedPlacement ? sim.orbiRewardedFill : sim.orbiInterstitialFill;
    // This path bypasses the queue, so the token is checked by hand, and the caller must be ready
    // for a failure report before load returns.
    if (!fill && sim.orbiFailsInsideLoad) {
        // Some services answer a hopeless load before the call returns.
        if (!alive.expired()) listener->OnOrbiAdsFailedToLoad(placement, "NO_FILL", "no ad to fill the placement");
        return;
    }
    services_.post(alive, [this, listener, placement, fill] {
        if (!fill) {
            listener->OnOrbiAdsFailedToLoad(placement, "NO_FILL", "no ad to fill the placement");
            return;
        }
        // Recorded before the listener hears of it, so a show started from that callback finds the
        // placement loaded. Loading it twice still leaves one entry, good for one show.
        loaded_.insert(placement);
        listener->OnOrbiAdsAdLoaded(placement);
    });
}

void OrbiAds::show(const std::string& placement, OrbiListener* listener, std::weak_ptr<const void> alive) {
    const AdSimulation& sim = services_.simulation();
    // The queued report copies the placement but keeps `error` and `message` as bare pointers, so
    // pass only string literals.
    auto fail = [&](const char* error, const char* message) {
        services_.postAfter(0, alive, [listener, placement, error, message] {
            listener->OnOrbiAdsShowFailure(placement, error, message);
        });
    };
    if (!isLoaded(placement)) return fail("NOT_READY", "the placement has not loaded");
    if (sim.orbiShowFails) return fail("VIDEO_PLAYER_ERROR", "simulated failure");
    const AdFormat format = placement == sim.orbiRewardedPlacement ? AdFormat::Rewarded : AdFormat::Interstitial;
    if (!services_.beginShow(format, "Orbi", [listener, placement, alive](bool finished) {
            // The closing callback is not queued with a token, so it checks for itself that the
            // listener still lives.
            if (alive.expired()) return;
            listener->OnOrbiAdsShowComplete(placement, finished ? OrbiCompletion::Completed : OrbiCompletion::Skipped);
        })) {
        return fail("ALREADY_SHOWING", "another ad is on screen");
    }
    // Erased only once the show is accepted; after any failure above, a loaded placement stays
    // loaded and can be tried again.
    loaded_.erase(placement);
    services_.postAfter(0, alive, [listener, placement] { listener->OnOrbiAdsShowStart(placement); });
}

}  // namespace tv
