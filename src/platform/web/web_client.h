#pragma once
// Web requests on a worker thread, finished on the main thread. A routine sends one and waits
// for it:
//
//     auto r = web->send(webRequestFor(settings, url));
//     co_await waitFor(r);
//     if (r->result().failed()) ...
//
// The worker only transfers; a request's result is handed over in the engine's late frame step,
// so a routine always sees it on the main thread. Leaving the scene cancels what is in flight.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/scene/routine.h"

namespace tv {

class Settings;

enum class WebMethod { Get, Head };

struct WebRequestDef {
    std::string url;
    WebMethod method = WebMethod::Get;
    double connectTimeout = 5;  ///< Seconds to reach the server. [Limit: > 0]
    double totalTimeout = 10;   ///< Seconds for the whole exchange. [Limit: > 0]
    size_t maxBodyBytes = 64 * 1024;  ///< A longer body makes the answer an error.
    int maxRedirects = 3;       ///< Redirects followed; one more is an error. [Limit: >= 0]
};

/// The defaults above with the settings' `web.*` values laid over them.
WebRequestDef webRequestFor(const Settings* settings, std::string url, WebMethod method = WebMethod::Get);

struct WebResult {
    /// Empty when an answer came over the network (whatever its HTTP status).
    std::string error;
    long status = 0;
    std::string body;
    bool failed() const { return !error.empty(); }
};

class WebRequest final : public AsyncOperation {
public:
    bool isDone() const override { return done_; }
    /// Valid once done.
    const WebResult& result() const { return result_; }
    const std::string& url() const { return url_; }

private:
    friend class WebClient;
    std::string url_;
    WebResult result_;
    bool done_ = false;
};

class WebClient : public EngineSystem {
public:
    explicit WebClient(Engine& engine);
    /// A client of its own (tests); `allowNetwork` as setNetworkAllowed.
    explicit WebClient(bool allowNetwork);
    ~WebClient() override;
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// Without network every request fails at once (headless runs reach nothing by default).
    void setNetworkAllowed(bool allowed) { allowNetwork_ = allowed; }
    bool networkAllowed() const { return allowNetwork_; }

    std::shared_ptr<const WebRequest> send(const WebRequestDef& def);
    /// Finishes on the calling (main) thread every request the worker is done with.
    void deliver();
    /// Drops every request in flight; their routines never see them finish.
    void cancelAll();
    size_t inFlight() const;

    void lateFrame(Scene&) override { deliver(); }
    void sceneUnloading(Scene&) override { cancelAll(); }

    struct Job;  // one transfer, shared by the worker and the main thread

private:
    void work();
    void startWorker();

    bool allowNetwork_ = false;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queued_;    // waiting for the worker
    std::vector<std::shared_ptr<Job>> finished_; // waiting for the main thread
    std::vector<std::shared_ptr<Job>> pending_;  // every job not yet delivered (main thread)
    std::atomic<uint64_t> generation_{0};        // bumped by cancelAll
    void* multiWake_ = nullptr;                  // the worker's curl multi handle, for wakeups
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace tv
