#pragma once
// The advertising controller: picks the primary network, keeps the interstitial pause and the
// fallbacks between the Orbi service and the two networks, and holds the rewarded-video state
// with its reward. Every advertising component sits on the same object.
#include <memory>
#include <string>

#include "platform/ads/orbi_ads.h"
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Text;
class AdServices;
class reclam_contr_admob;
class Reclam_contr_ya;
class reclam_controller_rewarded;
class Reclam_contr_ya_rewarded;

class reclam_controller : public Component, public OrbiListener {
public:
    static constexpr int kReward = 400;  ///< Money for one rewarded video watched to its end.

    // ---- interstitials ----
    std::string _video = "main_interstitial_android";
    std::string androidGameID;
    bool testMode = true;
    /// The interstitial pause: requests act only while it is below 0.5. [s]
    float global_timer = 0;
    bool first_ads = false;
    bool first_show_value = true;
    bool orbi_failed = false;
    bool admob_failed = false;
    /// The primary network: 0 regional, 1 global.
    int select_advert = 1;

    // ---- rewarded videos ----
    Ref<GameObject> garage_controller;
    Ref<Text> text_whatchvideo;
    bool orbi_rewarded_video_ready = false;
    bool yandex_rewarded_video_ready = false;
    /// The rewarded pause. [s]
    float timer = 0;
    bool first_load_ad = true;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void SelectRU_Advertisements();
    void SelectEN_Advertisements();
    void ShowADS();
    void ShowOrbiADS();
    void ShowOrbiADS_from_failed_other_ads();
    void Check_failed_advert_networks();
    void First_Load_Rewarded_AD();
    void ShowRewardedAD();
    void GetRewards();

    // Reports of the Orbi service for the interstitial placement.
    void OnInitializationComplete() override;
    void OnInitializationFailed(const std::string& error, const std::string& message) override;
    void OnOrbiAdsFailedToLoad(const std::string& placement, const std::string& error, const std::string& message) override;
    void OnOrbiAdsShowFailure(const std::string& placement, const std::string& error, const std::string& message) override;
    void OnOrbiAdsShowComplete(const std::string& placement, OrbiCompletion state) override;

    /// Alive while this component is: the services drop reports for it after.
    std::weak_ptr<const void> aliveToken() const { return alive_; }
    AdServices* ads() const;

    static void describe(ComponentSchema<reclam_controller>& s);

private:
    Routine ShowOrbiADS_timedown();
    void showOrbiPlacement();
    bool russian() const;
    reclam_contr_admob* admob() const;
    Reclam_contr_ya* ya() const;
    reclam_controller_rewarded* orbiRewarded() const;
    Reclam_contr_ya_rewarded* yaRewarded() const;

    // One request may fall back through the adapters to the Orbi request again; the second
    // time round it ends there, so a request shows at most one interstitial and its pauses are
    // added once each as the calls return.
    struct RequestScope {
        explicit RequestScope(reclam_controller& c);
        ~RequestScope() { --c.requestDepth_; }
        reclam_controller& c;
    };
    int requestDepth_ = 0;
    int orbiEntries_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tv
