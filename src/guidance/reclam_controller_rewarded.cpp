/*
 * Keeps a rewarded video in stock: each load ends in a loaded or failed report, and a failed load,
 * a failed show or a finished show leads back to Load_Rewarded_AD. The stock is announced on the
 * reclam_controller of the same object, which also gets the reward call. Both requests to the Orbi
 * service carry alive_, so reports stop counting once the component is destroyed.
 */
#include "guidance/reclam_controller_rewarded.h"

#include "guidance/reclam_controller.h"
#include "platform/ads/ad_services.h"
#include "platform/base/log.h"
#include "platform/device/settings.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

reclam_controller* reclam_controller_rewarded::controller() const { return gameObject().getComponent<reclam_controller>(); }

// Has to run before the first load, which uses this name. Without the setting the built-in
// placement stays; adSimulationFrom reads the same key for its own copy of the name.
void reclam_controller_rewarded::awake() {
    if (const auto* s = scene().services().get<Settings>())
        _rewardedVideo = s->getString("/ads/orbi/rewardedPlacement", _rewardedVideo);
}

void reclam_controller_rewarded::onDestroy() { alive_.reset(); }

void reclam_controller_rewarded::update() {
    if (!reloadNextFrame_) return;
    // Cleared before the load, because a service that fails inside the call sets it again;
    // clearing it afterwards would lose that retry.
    reloadNextFrame_ = false;
    Load_Rewarded_AD();
}

void reclam_controller_rewarded::Load_Rewarded_AD() {
    auto* a = scene().services().get<AdServices>();
    if (!a) return;
    // True only while the load call runs, which is how OnOrbiAdsFailedToLoad tells a failure
    // reported inside it from a later one.
    loading_ = true;
    a->orbi().load(_rewardedVideo, this, alive_);
    loading_ = false;
}

void reclam_controller_rewarded::Show_Rewarded_AD() {
    if (auto* a = scene().services().get<AdServices>()) a->orbi().show(_rewardedVideo, this, alive_);
}

void reclam_controller_rewarded::OnOrbiAdsAdLoaded(const std::string& placement) {
    log().info("Ad Loaded: " + placement);
    if (reclam_controller* c = controller()) c->orbi_rewarded_video_ready = true;
}

void reclam_controller_rewarded::OnOrbiAdsFailedToLoad(const std::string&, const std::string&, const std::string&) {
    if (loading_) reloadNextFrame_ = true;
    else Load_Rewarded_AD();
}

void reclam_controller_rewarded::OnOrbiAdsShowComplete(const std::string&, OrbiCompletion state) {
    // A shown video is used up however it ended: without a new load, a video closed early
    // would leave the button saying "watch" while every later press fails as not loaded.
    if (state == OrbiCompletion::Completed) {
        log().info("Orbi Ads Rewarded Ad Completed");
        if (reclam_controller* c = controller()) c->GetRewards();
    }
    Load_Rewarded_AD();
}

void reclam_controller_rewarded::OnOrbiAdsShowFailure(const std::string& placement, const std::string& error,
                                                      const std::string& message) {
    log().info("Error showing Ad Unit " + placement + ": " + error + " - " + message);
    // The next press finds a video again.
    Load_Rewarded_AD();
}

void reclam_controller_rewarded::describe(ComponentSchema<reclam_controller_rewarded>& s) {
    s.field("_rewardedVideo", &reclam_controller_rewarded::_rewardedVideo);
    s.op("Load_Rewarded_AD", &reclam_controller_rewarded::Load_Rewarded_AD)
        .op("Show_Rewarded_AD", &reclam_controller_rewarded::Show_Rewarded_AD);
}

TV_REGISTER_COMPONENT(reclam_controller_rewarded)

}  // namespace tv
