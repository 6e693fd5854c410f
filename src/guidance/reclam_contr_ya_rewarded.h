#pragma once
// The regional ad network's rewarded videos: requests one, shows it when it has loaded (the
// Orbi rewarded placement otherwise), and pays the reward when the network reports it.
#include <memory>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class RegionalRewardedAd;
class reclam_controller;

class Reclam_contr_ya_rewarded : public Component {
public:
    std::string adUnitId;

    void awake() override;
    void onDestroy() override;

    void RequestRewarded_Ya();
    void ShowRewardedAd();

    static void describe(ComponentSchema<Reclam_contr_ya_rewarded>& s);

private:
    void attach(RegionalRewardedAd& ad);
    reclam_controller* controller() const;
    std::shared_ptr<RegionalRewardedAd> rewardedAd;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tv
