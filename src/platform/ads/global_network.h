#pragma once
// The global ad network, simulated: initialise, build a request with a keyword, load an
// interstitial with a completion, and the loaded interstitial's operations and events.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tv {

class AdServices;

struct GlobalAdRequest {
    std::string keyword;
};

class GlobalInterstitial : public std::enable_shared_from_this<GlobalInterstitial> {
public:
    GlobalInterstitial(AdServices& services, std::string adUnitId, std::string responseInfo)
        : services_(&services), adUnitId_(std::move(adUnitId)), responseInfo_(std::move(responseInfo)) {}

    std::function<void(int64_t value, const std::string& currency)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const std::string& error)> OnAdFullScreenContentFailed;

    /// Loaded, not yet shown and not destroyed.
    bool CanShowAd() const { return !used_ && !destroyed_; }
    void Show();
    void Destroy();
    const std::string& GetResponseInfo() const { return responseInfo_; }

private:
    template <class F>
    void emit(F GlobalInterstitial::*handler);
    AdServices* services_;
    std::string adUnitId_, responseInfo_;
    bool used_ = false, destroyed_ = false;
};

class GlobalNetwork {
public:
    using LoadDone = std::function<void(std::shared_ptr<GlobalInterstitial> ad, const std::string& error)>;
    explicit GlobalNetwork(AdServices& services) : services_(services) {}

    void initialize(std::function<void()> done, std::weak_ptr<const void> alive);
    static GlobalAdRequest request(std::string keyword) { return {std::move(keyword)}; }
    /// Completes later with an interstitial, or with none and the load error's text.
    void load(const std::string& adUnitId, const GlobalAdRequest& request, LoadDone done, std::weak_ptr<const void> alive);

private:
    AdServices& services_;
    int loads_ = 0;
};

}  // namespace tv
