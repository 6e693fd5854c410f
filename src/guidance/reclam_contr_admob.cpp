/*
 * Holds at most one interstitial of the global network and reports to the reclam_controller on the
 * same object. LoadInterstitialAd leads to loaded, which either stores the ad and wires its
 * events, or marks the network as failed and passes control to the controller. ShowAd uses the
 * stored ad or falls back to Orbi, and a closed or failed show starts the next load.
 */
#include "guidance/reclam_contr_admob.h"

#include "guidance/ad_guard.h"
#include "guidance/reclam_controller.h"
#include "platform/ads/ad_services.h"
#include "platform/ads/global_network.h"
#include "platform/base/log.h"
#include "platform/device/settings.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

reclam_controller* reclam_contr_admob::controller() const { return gameObject().getComponent<reclam_controller>(); }

void reclam_contr_admob::awake() {
    if (const auto* s = scene().services().get<Settings>()) {
        // The current value is passed as the default, so the scene's identifier stands when the
        // settings have none.
        _adUnitId = s->getString("/ads/globalNetwork/interstitialAdUnitId", _adUnitId);
        keyword = s->getString("/ads/globalNetwork/keyword", keyword);
    }
}

void reclam_contr_admob::start() {
    if (auto* a = scene().services().get<AdServices>()) a->global().initialize(nullptr, alive_);
}

void reclam_contr_admob::onDestroy() {
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd.reset();
    alive_.reset();
}

// The old ad is dropped before the request goes out, so until loaded stores a new one no ad is
// held and ShowAd takes the Orbi path. Without AdServices the old ad is gone too.
void reclam_contr_admob::LoadInterstitialAd() {
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    log().info("Loading the interstitial ad.");
    auto* a = scene().services().get<AdServices>();
    if (!a) return;
    a->global().load(_adUnitId, GlobalNetwork::request(keyword),
                     [this](std::shared_ptr<GlobalInterstitial> ad, const std::string& error) { loaded(std::move(ad), error); },
                     alive_);
}

void reclam_contr_admob::loaded(std::shared_ptr<GlobalInterstitial> ad, const std::string& error) {
    reclam_controller* c = controller();
    if (!ad || !error.empty()) {
        log().error("interstitial ad failed to load an ad with error : " + error);
        if (c) {
            // The flag must be set first, because Check_failed_advert_networks reads it and may
            // move the game to the regional network. ShowOrbiADS then still obeys the controller's
            // global_timer.
            c->admob_failed = true;
            c->Check_failed_advert_networks();
            c->ShowOrbiADS();
        }
        return;
    }
    log().info("Interstitial ad loaded with response : " + ad->GetResponseInfo());
    interstitialAd = std::move(ad);
    // The handlers go on before the possible ShowAd below, so that an immediate show already
    // reports its events.
    attach(*interstitialAd);
    // While first_ads is set, a loaded ad is shown at once without asking global_timer; later
    // loads just wait for ShowAd.
    if (c && c->first_ads) {
        ShowAd();
        c->first_ads = false;
    }
}

void reclam_contr_admob::attach(GlobalInterstitial& ad) {
    ad.OnAdPaid = whileAlive(alive_, [this](int64_t value, const std::string& currency) {
        log().info("Interstitial ad paid " + std::to_string(value) + " " + currency + ".");
    });
    ad.OnAdImpressionRecorded = whileAlive(alive_, [this] { log().info("Interstitial ad recorded an impression."); });
    ad.OnAdClicked = whileAlive(alive_, [this] { log().info("Interstitial ad was clicked."); });
    ad.OnAdFullScreenContentOpened = whileAlive(alive_, [this] { log().info("Interstitial ad full screen content opened."); });
    ad.OnAdFullScreenContentClosed = whileAlive(alive_, [this] {
        log().info("Interstitial ad full screen content closed.");
        LoadInterstitialAd();
    });
    ad.OnAdFullScreenContentFailed = whileAlive(alive_, [this](const std::string& error) {
        log().error("Interstitial ad failed to open full screen content with error : " + error);
        LoadInterstitialAd();
    });
}

void reclam_contr_admob::ShowAd() {
    if (interstitialAd && interstitialAd->CanShowAd()) {
        log().info("Showing interstitial ad ADMOB.");
        interstitialAd->Show();
        return;
    }
    log().error("Interstitial ad is not ready yet, show Orbi ADS");
    // ShowOrbiADS may call ShowAd again when Orbi has failed; the controller's entry count ends
    // that circle.
    if (reclam_controller* c = controller()) c->ShowOrbiADS();
}

void reclam_contr_admob::describe(ComponentSchema<reclam_contr_admob>& s) {
    s.field("_adUnitId", &reclam_contr_admob::_adUnitId).field("keyword", &reclam_contr_admob::keyword);
    s.op("LoadInterstitialAd", &reclam_contr_admob::LoadInterstitialAd).op("ShowAd", &reclam_contr_admob::ShowAd);
}

TV_REGISTER_COMPONENT(reclam_contr_admob)

}  // namespace tv
