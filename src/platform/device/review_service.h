#pragma once
// The application store's in-app review, simulated. Requesting a review flow and launching it
// complete later (in the engine's late frame step, on the main thread) with review information
// or an error. In the window the launch opens a rating sheet the player answers; without one the
// sheet answers itself. Outcomes and failures come from the settings' `review.*` values.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/scene/routine.h"

namespace tv {

struct ReviewInfo {
    int flow = 0;  ///< Which request it came from; 0 is none.
};

class ReviewTask final : public AsyncOperation {
public:
    bool isDone() const override { return done_; }
    /// Empty on success.
    const std::string& error() const { return error_; }
    /// What a successful request returns.
    const ReviewInfo& info() const { return info_; }

private:
    friend class ReviewService;
    bool done_ = false;
    std::string error_;
    ReviewInfo info_;
};

/// The rating sheet in the window: calls `done` with 1..5 stars, or 0 when it was closed.
class ReviewSheet {
public:
    virtual ~ReviewSheet() = default;
    virtual void openSheet(std::function<void(int stars)> done) = 0;
};

struct ReviewSettings {
    bool requestFails = false;
    bool launchFails = false;
    double latencySeconds = 0.5;  ///< Real seconds before a request or launch completes. [Limit: >= 0]
    int headlessStars = 5;        ///< The sheet's answer without a window, 1..5.
};

class ReviewService : public EngineSystem {
public:
    explicit ReviewService(Engine& engine);

    std::shared_ptr<const ReviewTask> requestReviewFlow();
    std::shared_ptr<const ReviewTask> launchReviewFlow(const ReviewInfo& info);
    void setSheet(ReviewSheet* sheet) { sheet_ = sheet; }
    void setSettings(const ReviewSettings& s) { settings_ = s; }
    /// Stars of the last rating given, 0 before any.
    int lastStars() const { return lastStars_; }

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene&) override { waiting_.clear(); }
    void lateFrame(Scene& scene) override;

private:
    struct Waiting {
        std::shared_ptr<ReviewTask> task;
        double due = 0;
        bool launch = false;
    };
    void rated(const std::shared_ptr<ReviewTask>& task, int stars);

    Engine& engine_;
    ReviewSettings settings_;
    ReviewSheet* sheet_ = nullptr;
    std::vector<Waiting> waiting_;
    double now_ = 0;
    int nextFlow_ = 1;
    int lastStars_ = 0;
};

}  // namespace tv
