/*
 * Answers initialisation and loads of the simulated global network through the ad services' report
 * queue. A load that fills hands its caller a shared interstitial, which is good for one Show.
 * Show gives the ad services a closing callback and queues the opening events or the failure.
 * These callbacks hold the ad weakly, so its user must keep the shared_ptr for events to arrive,
 * and Destroy silences those still to come.
 */
#include "platform/ads/global_network.h"

#include "platform/ads/ad_services.h"

namespace tv {

void GlobalNetwork::initialize(std::function<void()> done, std::weak_ptr<const void> alive) {
    services_.post(alive, [done] {
        if (done) done();
    });
}

void GlobalNetwork::load(const std::string& adUnitId, const GlobalAdRequest& request, LoadDone done,
                         std::weak_ptr<const void> alive) {
    // The outcome and number are fixed at the call, so settings changed while the load waits do
    // not alter it. Failed loads count too: after one failure, the next filled load is "sim-2".
    const bool fill = services_.simulation().globalFill && !adUnitId.empty();
    const int n = ++loads_;
    services_.post(alive, [this, adUnitId, request, done, fill, n] {
        if (!fill) {
            done(nullptr, adUnitId.empty() ? "Code: 1, Message: no ad unit identifier" : "Code: 3, Message: No fill.");
            return;
        }
        const std::string info = "{\"adapter\": \"simulated\", \"adUnitId\": \"" + adUnitId + "\", \"responseId\": \"sim-" +
                                 std::to_string(n) + "\", \"keyword\": \"" + request.keyword + "\"}";
        done(std::make_shared<GlobalInterstitial>(services_, adUnitId, info), "");
    });
}

template <class F>
void GlobalInterstitial::emit(F GlobalInterstitial::*handler) {
    std::weak_ptr<GlobalInterstitial> self = weak_from_this();
    // The handler is looked up on delivery, so one assigned after Show still runs. The locked
    // pointer keeps the ad alive even if its handler drops the last other owner.
    services_->postAfter(0, self, [self, handler] {
        auto me = self.lock();
        if (me && !me->destroyed_ && (*me).*handler) ((*me).*handler)();
    });
}

void GlobalInterstitial::Show() {
    if (!CanShowAd()) return;
    // Set before the outcome is known: an ad that fails to open is spent as well, and another load
    // is needed.
    used_ = true;
    std::weak_ptr<GlobalInterstitial> self = weak_from_this();
    if (services_->simulation().globalOpenFails) {
        services_->postAfter(0, self, [self] {
            auto me = self.lock();
            if (me && !me->destroyed_ && me->OnAdFullScreenContentFailed)
                me->OnAdFullScreenContentFailed("Code: 2, Message: simulated failure to open");
        });
        return;
    }
    const bool shown = services_->beginShow(AdFormat::Interstitial, "global network", [self](bool) {
        auto me = self.lock();
        if (me && !me->destroyed_ && me->OnAdFullScreenContentClosed) me->OnAdFullScreenContentClosed();
    });
    if (!shown) {
        services_->postAfter(0, self, [self] {
            auto me = self.lock();
            if (me && !me->destroyed_ && me->OnAdFullScreenContentFailed)
                me->OnAdFullScreenContentFailed("Code: 3, Message: another ad is on screen");
        });
        return;
    }
    emit(&GlobalInterstitial::OnAdFullScreenContentOpened);
    emit(&GlobalInterstitial::OnAdImpressionRecorded);
    services_->postAfter(0, self, [self] {
        auto me = self.lock();
        if (me && !me->destroyed_ && me->OnAdPaid) me->OnAdPaid(1200, "USD");
    });
}

void GlobalInterstitial::Destroy() {
    // The handlers stay: one of them may be running (a closed ad loads the next).
    destroyed_ = true;
}

}  // namespace tv
