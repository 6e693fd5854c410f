#pragma once
// The global ad network's interstitials for the ad controller: loads one, shows it on request,
// loads the next after a show and reports a failed load back to the controller.
#include <memory>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class GlobalInterstitial;
class reclam_controller;

class reclam_contr_admob : public Component {
public:
    std::string _adUnitId;
    /// The one keyword of the ad request.
    std::string keyword;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void LoadInterstitialAd();
    void ShowAd();
    bool holdsInterstitial() const { return interstitialAd != nullptr; }

    static void describe(ComponentSchema<reclam_contr_admob>& s);

private:
    void loaded(std::shared_ptr<GlobalInterstitial> ad, const std::string& error);
    void attach(GlobalInterstitial& ad);
    reclam_controller* controller() const;

    std::shared_ptr<GlobalInterstitial> interstitialAd;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tv
