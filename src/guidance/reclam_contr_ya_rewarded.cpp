/*
 * Holds one rewarded video of the regional network and turns its events into controller state. The
 * result of a load sets or clears yandex_rewarded_video_ready, which the controller reads for its
 * button text and its choice of network. The reward event pays through GetRewards and then
 * requests the next video. When no video is loaded, ShowRewardedAd passes the request to
 * reclam_controller_rewarded on the same object.
 */
#include "guidance/reclam_contr_ya_rewarded.h"

#include "guidance/ad_guard.h"
#include "guidance/reclam_controller.h"
#include "guidance/reclam_controller_rewarded.h"
#include "platform/ads/ad_services.h"
#include "platform/ads/regional_network.h"
#include "platform/base/log.h"
#include "platform/device/settings.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

reclam_controller* Reclam_contr_ya_rewarded::controller() const { return gameObject().getComponent<reclam_controller>(); }

void Reclam_contr_ya_rewarded::awake() {
    if (const auto* s = scene().services().get<Settings>())
        adUnitId = s->getString("/ads/regionalNetwork/rewardedAdUnitId", adUnitId);
}

// alive_ is the token that whileAlive receives with each handler; releasing it here ends the time
// in which those handlers may use this object.
void Reclam_contr_ya_rewarded::onDestroy() {
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
    alive_.reset();
}

// Replaces the current video, loaded or not. The controller's ready flag is not touched here and
// keeps its last value until the new load succeeds or fails.
void Reclam_contr_ya_rewarded::RequestRewarded_Ya() {
    auto* a = scene().services().get<AdServices>();
    if (!a) return;
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd = a->regional().createRewarded(adUnitId);
    attach(*rewardedAd);
    rewardedAd->LoadAd();
}

void Reclam_contr_ya_rewarded::attach(RegionalRewardedAd& ad) {
    ad.OnAdLoaded = whileAlive(alive_, [this] {
        log().info("Yandex rewarded loaded");
        if (reclam_controller* c = controller()) c->yandex_rewarded_video_ready = true;
    });
    ad.OnAdFailedToLoad = whileAlive(alive_, [this](const std::string& message) {
        log().info("HandleRewardedAdFailedToLoad event received with message: " + message);
        if (reclam_controller* c = controller()) c->yandex_rewarded_video_ready = false;
    });
    ad.OnReturnedToApplication = whileAlive(alive_, [this] { log().info("HandleReturnedToApplication event received"); });
    ad.OnLeftApplication = whileAlive(alive_, [this] { log().info("HandleLeftApplication event received"); });
    ad.OnAdShown = whileAlive(alive_, [this] { log().info("HandleRewardedAdShown event received"); });
    ad.OnAdFailedToShow = whileAlive(alive_, [this](const std::string& message) {
        log().info("HandleRewardedAdFailedToShow event received with message: " + message);
    });
    ad.OnAdDismissed = whileAlive(alive_, [this] { log().info("HandleRewardedAdDismissed event received"); });
    // The network's amount and type are only logged; the sum paid is the controller's own kReward.
    // Payment hangs on this event alone, so a dismissal without it pays nothing.
    ad.OnRewarded = whileAlive(alive_, [this](int amount, const std::string& type) {
        log().info("HandleRewarded event received: amout = " + std::to_string(amount) + ", type = " + type);
        if (reclam_controller* c = controller()) c->GetRewards();
        RequestRewarded_Ya();
    });
}

void Reclam_contr_ya_rewarded::ShowRewardedAd() {
    // IsLoaded is asked here because the controller's flag can still be true from the previous
    // video while the next one is loading.
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    // The message below is logged after the fallback was tried, so it speaks of the regional video
    // and says nothing about whether Orbi showed one.
    if (auto* o = gameObject().getComponent<reclam_controller_rewarded>()) o->Show_Rewarded_AD();
    log().info("Rewarded Ad is not ready yet");
}

void Reclam_contr_ya_rewarded::describe(ComponentSchema<Reclam_contr_ya_rewarded>& s) {
    s.field("adUnitId", &Reclam_contr_ya_rewarded::adUnitId);
    s.op("RequestRewarded_Ya", &Reclam_contr_ya_rewarded::RequestRewarded_Ya)
        .op("ShowRewardedAd", &Reclam_contr_ya_rewarded::ShowRewardedAd);
}

TV_REGISTER_COMPONENT(Reclam_contr_ya_rewarded)

}  // namespace tv
