/*
 * Both review calls put a task in a queue, and the late frame finishes it once the summed real
 * time reaches its due time. A request that succeeds hands out a flow number, which a launch must
 * carry to be accepted. A due launch goes to the sheet, or without one takes the configured stars,
 * and both ways end in the same rating step.
 */
#include "platform/device/review_service.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/device/settings.h"

namespace tv {

ReviewService::ReviewService(Engine& engine) : engine_(engine) { engine.provide(this); }

// Each read falls back on the current value, so a missing key keeps what was set before. Stars are
// held to 1..5 because 0 stands for a closed sheet.
void ReviewService::sceneLoaded(Scene& scene) {
    const auto* s = scene.services().get<Settings>();
    if (!s) return;
    settings_.requestFails = s->getBool("/review/requestFails", settings_.requestFails);
    settings_.launchFails = s->getBool("/review/launchFails", settings_.launchFails);
    settings_.latencySeconds = std::max(0.0, s->getNumber("/review/latencySeconds", settings_.latencySeconds));
    settings_.headlessStars = std::clamp(s->getInt("/review/headlessStars", settings_.headlessStars), 1, 5);
}

std::shared_ptr<const ReviewTask> ReviewService::requestReviewFlow() {
    auto task = std::make_shared<ReviewTask>();
    waiting_.push_back({task, now_ + settings_.latencySeconds, false});
    return task;
}

std::shared_ptr<const ReviewTask> ReviewService::launchReviewFlow(const ReviewInfo& info) {
    auto task = std::make_shared<ReviewTask>();
    // A failed or unfinished request still has flow 0; launching with it ends at once, without the
    // delay.
    if (info.flow <= 0) {
        task->done_ = true;
        task->error_ = "INVALID_REQUEST: no review flow was requested";
        return task;
    }
    waiting_.push_back({task, now_ + settings_.latencySeconds, true});
    return task;
}

void ReviewService::rated(const std::shared_ptr<ReviewTask>& task, int stars) {
    // A closed sheet keeps the earlier rating, and its task still ends without an error.
    lastStars_ = stars > 0 ? stars : lastStars_;
    engine_.log().info(stars > 0 ? "review: " + std::to_string(stars) + " stars given" : "review: sheet closed");
    task->done_ = true;
}

void ReviewService::lateFrame(Scene&) {
    now_ += engine_.clock().unscaledDeltaTime;
    // Due entries leave the queue first, so code run by the sheet may queue new tasks without
    // upsetting the loop below.
    std::vector<Waiting> due;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->due <= now_) {
            due.push_back(*it);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (Waiting& w : due) {
        ReviewTask& t = *w.task;
        if (!w.launch) {
            t.done_ = true;
            if (settings_.requestFails) t.error_ = "NETWORK_ERROR: the store cannot be reached";
            else t.info_.flow = nextFlow_++;
            continue;
        }
        if (settings_.launchFails) {
            t.done_ = true;
            t.error_ = "PLAY_STORE_NOT_FOUND: the store cannot show its sheet";
            continue;
        }
        if (sheet_) {
            // The sheet may answer much later: once nobody holds the task any more, its answer is
            // dropped and no rating is recorded.
            std::weak_ptr<ReviewTask> weak = w.task;
            sheet_->openSheet([this, weak](int stars) {
                if (auto task = weak.lock()) rated(task, stars);
            });
        } else {
            rated(w.task, settings_.headlessStars);
        }
    }
}

TV_REGISTER_SYSTEM(ReviewService, false)

}  // namespace tv
