#pragma once
// The Orbi service's rewarded videos: loads the rewarded placement (again at once when a load
// fails), shows it, and pays the reward when a video was watched to its end.
#include <memory>
#include <string>

#include "platform/ads/orbi_ads.h"
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class reclam_controller;

class reclam_controller_rewarded : public Component, public OrbiListener {
public:
    std::string _rewardedVideo = "main_rewarded_android";

    void awake() override;
    void update() override;
    void onDestroy() override;

    void Load_Rewarded_AD();
    void Show_Rewarded_AD();

    void OnOrbiAdsAdLoaded(const std::string& placement) override;
    void OnOrbiAdsFailedToLoad(const std::string& placement, const std::string& error, const std::string& message) override;
    void OnOrbiAdsShowComplete(const std::string& placement, OrbiCompletion state) override;
    void OnOrbiAdsShowFailure(const std::string& placement, const std::string& error, const std::string& message) override;

    static void describe(ComponentSchema<reclam_controller_rewarded>& s);

private:
    reclam_controller* controller() const;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // A service that reports the failure inside the load call would make the immediate reload
    // recurse; such a reload waits for the next frame instead.
    bool loading_ = false;
    bool reloadNextFrame_ = false;
};

}  // namespace tv
