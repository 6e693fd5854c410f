#pragma once
// The three advertising services the game uses, simulated: the Orbi ad service, the global ad
// network and the regional ad network. Their reports come later, in the engine's late frame step
// on the main thread, and only while whoever asked still lives. Fill, latency and every failure
// are settings (`ads.simulated.*`).
//
// Showing an ad pauses the game and mutes it until the ad is closed. In the window an overlay
// shows it (AdPresenter); without one it closes itself after `showSeconds`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/engine.h"

namespace tv {

class Settings;
class OrbiAds;
class GlobalNetwork;
class RegionalNetwork;

enum class AdFormat { Interstitial, Rewarded };

/// What the window shows while an ad runs; calls `closed` once, with whether a rewarded video
/// was watched to its end (an interstitial passes true when closed).
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void present(AdFormat format, const std::string& source, std::function<void(bool finished)> closed) = 0;
};

struct AdSimulation {
    double latencySeconds = 1;  ///< Real seconds from a call to its report. [Limit: >= 0]
    double showSeconds = 0;     ///< Without a window: real seconds an ad stays up. [Limit: >= 0]
    bool rewardedFinished = true;  ///< Without a window: a rewarded video is watched to its end.
    bool orbiInitFails = false, orbiInterstitialFill = true, orbiRewardedFill = true, orbiShowFails = false;
    /// The Orbi service reports a failed load inside the load call, before it returns.
    bool orbiFailsInsideLoad = false;
    bool globalFill = true, globalOpenFails = false;
    bool regionalInterstitialFill = true, regionalRewardedFill = true, regionalShowFails = false;
    int regionalRewardAmount = 1;
    std::string regionalRewardType = "reward";
    /// Orbi placements that are rewarded videos (the rest are interstitials).
    std::string orbiRewardedPlacement = "main_rewarded_android";
};
AdSimulation adSimulationFrom(const Settings& s);

class AdServices : public EngineSystem {
public:
    explicit AdServices(Engine& engine);
    ~AdServices() override;

    OrbiAds& orbi() { return *orbi_; }
    GlobalNetwork& global() { return *global_; }
    RegionalNetwork& regional() { return *regional_; }
    AdSimulation& simulation() { return sim_; }
    void setPresenter(AdPresenter* p) { presenter_ = p; }
    /// Off: ads close by themselves as without a window, even when one is open (test runs).
    void setPresentable(bool on) { presentable_ = on; }
    Log& log();

    /// Runs `report` after the simulated latency (or `delay`), if `alive` has not expired by then.
    void post(std::weak_ptr<const void> alive, std::function<void()> report);
    void postAfter(double delay, std::weak_ptr<const void> alive, std::function<void()> report);

    /// An ad goes on screen: the game pauses and goes quiet until `closed` runs. False when
    /// another ad is still up.
    bool beginShow(AdFormat format, const std::string& source, std::function<void(bool finished)> closed);
    bool showing() const { return showing_; }
    /// Ads shown this run, for dumps and tests.
    int shownCount() const { return shown_; }

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene&) override;
    void lateFrame(Scene&) override { deliver(); }
    void deliver();

private:
    struct Report {
        double due;
        uint64_t order;
        std::weak_ptr<const void> alive;
        std::function<void()> run;
    };
    void endShow(bool finished);

    Engine& engine_;
    AdSimulation sim_;
    std::unique_ptr<OrbiAds> orbi_;
    std::unique_ptr<GlobalNetwork> global_;
    std::unique_ptr<RegionalNetwork> regional_;
    AdPresenter* presenter_ = nullptr;
    bool presentable_ = true;
    std::vector<Report> reports_;
    uint64_t order_ = 0;
    double now_ = 0;
    bool showing_ = false;
    int shown_ = 0;
    uint64_t showId_ = 0;
    std::function<void(bool)> closed_;
    float savedTimeScale_ = 1;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

}  // namespace tv
