/*
 * Runs HTTP transfers on one worker thread with curl's multi interface and hands the results back
 * through queues. A job goes from send into queued_, is moved by work into its active map, then
 * reaches finished_, from where deliver fills the caller's request. The mutex guards the two
 * queues, the stop flag and the multi handle, while pending_ belongs to the main thread and needs
 * no lock. A job that has left pending_ counts as cancelled, whatever the worker still does with
 * it.
 */
#include "platform/web/web_client.h"

#include <algorithm>
#include <unordered_map>

#include <curl/curl.h>

#include "platform/device/settings.h"

namespace tv {

WebRequestDef webRequestFor(const Settings* settings, std::string url, WebMethod method) {
    WebRequestDef d;
    d.url = std::move(url);
    d.method = method;
    if (settings) {
        // The floor of 0.001 s becomes 1 ms in makeEasy. A plain 0 would make curl drop the total
        // limit or fall back to its own connect timeout.
        d.connectTimeout = std::max(0.001, settings->getNumber("/web/connectTimeoutSeconds", d.connectTimeout));
        d.totalTimeout = std::max(0.001, settings->getNumber("/web/totalTimeoutSeconds", d.totalTimeout));
        // Clamped before the cast, since a negative int would turn into a huge size_t and lift the
        // limit.
        d.maxBodyBytes = static_cast<size_t>(std::max(0, settings->getInt("/web/maxBodyBytes", static_cast<int>(d.maxBodyBytes))));
        // Curl reads -1 as unlimited redirects, so negative settings become 0.
        d.maxRedirects = std::max(0, settings->getInt("/web/maxRedirects", d.maxRedirects));
    }
    return d;
}

// The worker alone writes body and result until the job is in finished_; after that the main
// thread owns them. Only cancelled is touched from both sides without the lock, hence the atomic.
struct WebClient::Job {
    WebRequestDef def;
    std::shared_ptr<WebRequest> request;
    uint64_t generation = 0;
    std::atomic<bool> cancelled{false};
    std::string body;
    bool tooLong = false;
    WebResult result;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

// The static's initialiser runs once per process, however many clients are made, and the
// constructor calls it before a worker can exist.
void initCurlOnce() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<WebClient::Job*>(user);
    const size_t n = size * count;
    // A body of exactly maxBodyBytes passes. With the default 65536, holding 65000 bytes and
    // receiving 600 more ends the transfer, and tooLong lets finishJob name the real cause instead
    // of a write error.
    if (job->body.size() + n > job->def.maxBodyBytes) {
        job->tooLong = true;
        return 0;  // ends the transfer with a write error
    }
    job->body.append(data, n);
    return n;
}

// Curl keeps raw pointers to the job for the body and the error text, so the job must outlive the
// handle; work ensures this by holding both in its active map.
CURL* makeEasy(WebClient::Job& job) {
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    curl_easy_setopt(e, CURLOPT_URL, job.def.url.c_str());
    // Keeps curl from using signals for timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have their own protocol list, so a server cannot send the client on to another
    // scheme.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(job.def.maxRedirects));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job.def.connectTimeout * 1000));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(job.def.totalTimeout * 1000));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (job.def.method == WebMethod::Head) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorText);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    return e;
}

// An HTTP error is still an answer: a 404 gives CURLE_OK, status 404, its body and an empty error.
// A broken transfer keeps whatever status was received, or 0, and its partial body is not passed
// on.
void finishJob(WebClient::Job& job, CURL* e, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    job.result.status = status;
    if (code == CURLE_OK) {
        job.result.body = std::move(job.body);
        return;
    }
    if (job.tooLong) {
        job.result.error = "the answer is longer than " + std::to_string(job.def.maxBodyBytes) + " bytes";
    } else {
        job.result.error = curl_easy_strerror(code);
        if (job.errorText[0]) job.result.error += std::string(": ") + job.errorText;
    }
}

}  // namespace

// Starts with the network off; setNetworkAllowed must turn it on before requests can leave.
WebClient::WebClient(Engine& engine) : WebClient(false) { engine.provide(this); }

WebClient::WebClient(bool allowNetwork) : allowNetwork_(allowNetwork) { initCurlOnce(); }

WebClient::~WebClient() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the worker cannot miss it between checking its wait condition and
        // falling asleep. The join then comes before the members the worker uses are destroyed.
        stopping_ = true;
        if (multiWake_) curl_multi_wakeup(static_cast<CURLM*>(multiWake_));
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void WebClient::startWorker() {
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
}

std::shared_ptr<const WebRequest> WebClient::send(const WebRequestDef& def) {
    auto job = std::make_shared<Job>();
    job->def = def;
    job->request = std::make_shared<WebRequest>();
    job->request->url_ = def.url;
    job->generation = generation_.load();
    pending_.push_back(job);
    std::lock_guard lock(mutex_);
    // The failure goes through finished_ like any other result, so the request is never done
    // before send returns, only after the next deliver.
    if (!allowNetwork_) {
        job->result.error = "the network is off for this run";
        finished_.push_back(job);
        return job->request;
    }
    queued_.push_back(job);
    startWorker();
    // The worker sleeps in one of two places: in curl's poll while transfers run, or on wake_ when
    // idle. Both are woken, as send does not know which.
    if (multiWake_) curl_multi_wakeup(static_cast<CURLM*>(multiWake_));
    wake_.notify_all();
    return job->request;
}

void WebClient::deliver() {
    std::vector<std::shared_ptr<Job>> done;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short, so the worker is not held up while requests are
        // completed.
        done.swap(finished_);
    }
    for (const auto& job : done) {
        auto it = std::find(pending_.begin(), pending_.end(), job);
        if (it == pending_.end()) continue;  // cancelled
        pending_.erase(it);
        job->request->result_ = std::move(job->result);
        job->request->done_ = true;
    }
}

void WebClient::cancelAll() {
    ++generation_;
    // Marked before finished_ is cleared under the lock. The worker checks the flag under that
    // same lock, so a job finishing now is either cleared here or not added.
    for (const auto& job : pending_) job->cancelled = true;
    pending_.clear();
    std::lock_guard lock(mutex_);
    queued_.clear();
    finished_.clear();
    if (multiWake_) curl_multi_wakeup(static_cast<CURLM*>(multiWake_));
}

size_t WebClient::inFlight() const { return pending_.size(); }

void WebClient::work() {
    CURLM* multi = curl_multi_init();
    {
        std::lock_guard lock(mutex_);
        multiWake_ = multi;
    }
    std::unordered_map<CURL*, std::shared_ptr<Job>> active;
    for (;;) {
        std::vector<std::shared_ptr<Job>> fresh;
        {
            std::unique_lock lock(mutex_);
            // With transfers active the wait is skipped, as they must be kept moving; new jobs are
            // then just picked up in passing.
            if (active.empty()) wake_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
            if (stopping_) break;
            fresh.assign(queued_.begin(), queued_.end());
            queued_.clear();
        }
        for (const auto& job : fresh) {
            CURL* e = makeEasy(*job);
            if (!e) {
                job->result.error = "cannot start a web request";
                std::lock_guard lock(mutex_);
                finished_.push_back(job);
                continue;
            }
            curl_multi_add_handle(multi, e);
            active.emplace(e, job);
        }
        // Cancelled transfers end here, without waiting for their server.
        for (auto it = active.begin(); it != active.end();) {
            if (it->second->cancelled) {
                curl_multi_remove_handle(multi, it->first);
                curl_easy_cleanup(it->first);
                it = active.erase(it);
            } else {
                ++it;
            }
        }
        int running = 0;
        // Moves every transfer on as far as it can go without blocking; the waiting is left to the
        // poll at the end of the loop.
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            auto it = active.find(m->easy_handle);
            if (it == active.end()) continue;
            finishJob(*it->second, m->easy_handle, m->data.result);
            {
                std::lock_guard lock(mutex_);
                if (!it->second->cancelled) finished_.push_back(it->second);
            }
            curl_multi_remove_handle(multi, m->easy_handle);
            curl_easy_cleanup(m->easy_handle);
            active.erase(it);
        }
        // Returns on socket activity, on a wakeup from send, cancelAll or the destructor, or after
        // 100 ms at the latest.
        if (!active.empty()) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (auto& [e, job] : active) {
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
    }
    {
        std::lock_guard lock(mutex_);
        // Cleared under the lock before the handle is freed, so no other thread can wake a multi
        // handle that is gone.
        multiWake_ = nullptr;
    }
    curl_multi_cleanup(multi);
}

TV_REGISTER_SYSTEM(WebClient, false)

}  // namespace tv
