#pragma once
// The regional ad network, simulated: the user's consent and age restriction, interstitials and
// rewarded ads that are created for an ad unit, loaded, shown and destroyed, and their events.
#include <functional>
#include <memory>
#include <string>

namespace tv {

class AdServices;

/// What interstitials and rewarded ads of the network share.
class RegionalAd : public std::enable_shared_from_this<RegionalAd> {
public:
    RegionalAd(AdServices& services, std::string adUnitId, bool rewarded)
        : services_(&services), adUnitId_(std::move(adUnitId)), rewarded_(rewarded) {}
    virtual ~RegionalAd() = default;

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnReturnedToApplication;
    std::function<void()> OnLeftApplication;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdShown;
    std::function<void(const std::string& message)> OnAdFailedToShow;
    std::function<void()> OnAdDismissed;
    std::function<void(const std::string& data)> OnImpression;

    /// With an ad request that carries nothing.
    void LoadAd();
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    void Show();
    void Destroy();
    bool destroyed() const { return destroyed_; }

protected:
    /// Reports `call` later if this ad has not been destroyed by then.
    void later(std::function<void(RegionalAd&)> call);
    virtual void finished(bool watchedToEnd) {}
    AdServices* services_;
    std::string adUnitId_;
    bool rewarded_;
    bool loading_ = false, loaded_ = false, destroyed_ = false;
};

class RegionalInterstitial final : public RegionalAd {
public:
    RegionalInterstitial(AdServices& services, std::string adUnitId) : RegionalAd(services, std::move(adUnitId), false) {}
};

class RegionalRewardedAd final : public RegionalAd {
public:
    RegionalRewardedAd(AdServices& services, std::string adUnitId) : RegionalAd(services, std::move(adUnitId), true) {}
    std::function<void(int amount, const std::string& type)> OnRewarded;

private:
    void finished(bool watchedToEnd) override;
};

class RegionalNetwork {
public:
    explicit RegionalNetwork(AdServices& services) : services_(services) {}
    void SetUserConsent(bool consent) { consent_ = consent; }
    void SetAgeRestrictedUser(bool restricted) { ageRestricted_ = restricted; }
    bool consent() const { return consent_; }
    bool ageRestricted() const { return ageRestricted_; }
    std::shared_ptr<RegionalInterstitial> createInterstitial(const std::string& adUnitId);
    std::shared_ptr<RegionalRewardedAd> createRewarded(const std::string& adUnitId);
    void reset() { consent_ = ageRestricted_ = false; }

private:
    AdServices& services_;
    bool consent_ = false, ageRestricted_ = false;
};

}  // namespace tv
