#pragma once
// The regional ad network's interstitials for the ad controller: each request replaces the
// previous interstitial; a show, a click or a dismissal requests the next one.
#include <memory>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class RegionalInterstitial;
class reclam_controller;

class Reclam_contr_ya : public Component {
public:
    std::string adUnitId;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void RequestInterstitial_Ya();
    void ShowInterstitial_Ya();
    bool loaded() const;

    static void describe(ComponentSchema<Reclam_contr_ya>& s);

private:
    void attach(RegionalInterstitial& ad);
    reclam_controller* controller() const;
    std::shared_ptr<RegionalInterstitial> interstitial;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tv
