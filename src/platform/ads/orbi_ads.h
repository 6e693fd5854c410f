#pragma once
// The Orbi ad service, simulated: initialise, load a placement, show a placement. Reports go to
// a listener, later and on the main thread, while its `alive` token lives.
#include <memory>
#include <set>
#include <string>

namespace tv {

class AdServices;

enum class OrbiCompletion { Skipped, Completed, Unknown };
const char* orbiCompletionName(OrbiCompletion c);

class OrbiListener {
public:
    virtual ~OrbiListener() = default;
    virtual void OnInitializationComplete() {}
    virtual void OnInitializationFailed(const std::string& error, const std::string& message) {}
    virtual void OnOrbiAdsAdLoaded(const std::string& placement) {}
    virtual void OnOrbiAdsFailedToLoad(const std::string& placement, const std::string& error, const std::string& message) {}
    virtual void OnOrbiAdsShowStart(const std::string& placement) {}
    virtual void OnOrbiAdsShowClick(const std::string& placement) {}
    virtual void OnOrbiAdsShowComplete(const std::string& placement, OrbiCompletion state) {}
    virtual void OnOrbiAdsShowFailure(const std::string& placement, const std::string& error, const std::string& message) {}
};

class OrbiAds {
public:
    explicit OrbiAds(AdServices& services) : services_(services) {}

    void initialize(const std::string& gameId, bool testMode, OrbiListener* listener, std::weak_ptr<const void> alive);
    void load(const std::string& placement, OrbiListener* listener, std::weak_ptr<const void> alive);
    /// Shows a loaded placement (and forgets it); one that has not loaded reports a show failure.
    void show(const std::string& placement, OrbiListener* listener, std::weak_ptr<const void> alive);
    bool initialized() const { return initialized_; }
    bool isLoaded(const std::string& placement) const { return loaded_.count(placement) > 0; }
    void reset();

private:
    AdServices& services_;
    bool initialized_ = false;
    std::set<std::string> loaded_;
};

}  // namespace tv
