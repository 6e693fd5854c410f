/*
 * Holds one interstitial of the regional network and lets its events drive what follows.
 * RequestInterstitial_Ya creates the ad, wires it and starts the load; the load event shows it at
 * once while the controller's first_ads is set, and otherwise it waits for ShowInterstitial_Ya. A
 * failed load or a show without a loaded ad is handed to the controller's Orbi paths.
 */
#include "guidance/reclam_contr_ya.h"

#include "guidance/ad_guard.h"
#include "guidance/reclam_controller.h"
#include "platform/ads/ad_services.h"
#include "platform/ads/regional_network.h"
#include "platform/base/log.h"
#include "platform/device/settings.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

reclam_controller* Reclam_contr_ya::controller() const { return gameObject().getComponent<reclam_controller>(); }

// The object exists from the request onwards, so a non-null pointer alone does not mean that there
// is something to show.
bool Reclam_contr_ya::loaded() const { return interstitial && interstitial->IsLoaded(); }

void Reclam_contr_ya::awake() {
    if (const auto* s = scene().services().get<Settings>())
        adUnitId = s->getString("/ads/regionalNetwork/interstitialAdUnitId", adUnitId);
}

void Reclam_contr_ya::start() {
    if (auto* a = scene().services().get<AdServices>()) a->regional().SetUserConsent(true);
}

void Reclam_contr_ya::onDestroy() {
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    alive_.reset();
}

void Reclam_contr_ya::RequestInterstitial_Ya() {
    auto* a = scene().services().get<AdServices>();
    // Without the service the method leaves here, before the current interstitial is touched.
    if (!a) return;
    a->regional().SetAgeRestrictedUser(true);
    if (interstitial) interstitial->Destroy();
    interstitial = a->regional().createInterstitial(adUnitId);
    // The handlers are attached before LoadAd, so a result that comes quickly still finds them.
    attach(*interstitial);
    interstitial->LoadAd();
}

void Reclam_contr_ya::attach(RegionalInterstitial& ad) {
    ad.OnAdLoaded = whileAlive(alive_, [this] {
        log().info("HandleInterstitialLoaded event received");
        reclam_controller* c = controller();
        if (c && c->first_ads) {
            // The flag is cleared below whichever way this goes, so one load uses up the immediate
            // show. If the ad is not ready after all, Orbi takes its place after a delay of one
            // second.
            if (loaded()) interstitial->Show();
            else c->ShowOrbiADS_from_failed_other_ads();
            c->first_ads = false;
        }
    });
    ad.OnAdFailedToLoad = whileAlive(alive_, [this](const std::string& message) {
        log().info("HandleInterstitialFailedToLoad event received with message: " + message);
        // The controller acts on this while its first_show_value is set; later failures start no
        // further Orbi show from here.
        if (reclam_controller* c = controller()) c->ShowOrbiADS_from_failed_other_ads();
    });
    ad.OnReturnedToApplication = whileAlive(alive_, [this] { log().info("HandleReturnedToApplication event received"); });
    ad.OnLeftApplication = whileAlive(alive_, [this] { log().info("HandleLeftApplication event received"); });
    ad.OnAdClicked = whileAlive(alive_, [this] {
        log().info("HandleAdClicked event received");
        RequestInterstitial_Ya();
    });
    ad.OnAdShown = whileAlive(alive_, [this] {
        log().info("HandleInterstitialShown event received");
        RequestInterstitial_Ya();
    });
    // A failed show is just logged: this handler neither replaces the interstitial nor turns to
    // Orbi.
    ad.OnAdFailedToShow = whileAlive(alive_, [this](const std::string& message) {
        log().info("HandleInterstitialFailedToShow event received with message: " + message);
    });
    ad.OnAdDismissed = whileAlive(alive_, [this] {
        log().info("HandleInterstitialDismissed event received");
        RequestInterstitial_Ya();
    });
    ad.OnImpression = whileAlive(alive_, [this](const std::string& data) { log().info("HandleImpression event received with data: " + data); });
}

void Reclam_contr_ya::ShowInterstitial_Ya() {
    if (loaded()) {
        interstitial->Show();
        return;
    }
    // The call from ShowADS arrives before that method has raised global_timer, so ShowOrbiADS
    // still passes its own time check.
    if (reclam_controller* c = controller()) c->ShowOrbiADS();
}

void Reclam_contr_ya::describe(ComponentSchema<Reclam_contr_ya>& s) {
    s.field("adUnitId", &Reclam_contr_ya::adUnitId);
    s.op("RequestInterstitial_Ya", &Reclam_contr_ya::RequestInterstitial_Ya)
        .op("ShowInterstitial_Ya", &Reclam_contr_ya::ShowInterstitial_Ya);
}

TV_REGISTER_COMPONENT(Reclam_contr_ya)

}  // namespace tv
