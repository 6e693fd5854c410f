// Web requests against a server on loopback: bodies, statuses, HEAD, the body cap, redirects,
// timeouts, no server, no network, and cancelling.
#include <chrono>
#include <thread>

#include "guidance_fixture.h"
#include "loopback_server.h"

namespace {

using namespace std::chrono_literals;

// Each test gets its own server and port, with the routes registered in SetUp. The responses come
// from the server's threads, while the client hands over its results in the frame step.
struct Web : tvtest::GuidanceTest {
    tvtest::LoopbackServer server;

    void SetUp() override {
        GuidanceTest::SetUp();
        // Without this each request would fail at once and never reach the server.
        web().setNetworkAllowed(true);
        auto& s = server.server;
        s.Get("/json", [](const httplib::Request&, httplib::Response& r) { r.set_content(R"({"country":"Russia"})", "application/json"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("not here", "text/plain");
        });
        // 100 * 1024 is 102400 bytes, well over the cap of 65536 that the error names.
        s.Get("/huge", [](const httplib::Request&, httplib::Response& r) { r.set_content(std::string(100 * 1024, 'x'), "text/plain"); });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(1500ms);
            r.set_content("late", "text/plain");
        });
        s.Get("/hop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/json"); });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    }
    /// Sends and waits (frames with real time between them) until it completes.
    tv::WebResult fetch(const std::string& url, tv::WebMethod method = tv::WebMethod::Get, double totalTimeout = 5) {
        tv::WebRequestDef d = tv::webRequestFor(&settings, url, method);
        d.totalTimeout = totalTimeout;
        auto r = web().send(d);
        // The result is handed over only inside a frame, so sleeping alone would never finish the
        // wait. The 1000 rounds take at least 5 s, as long as the default timeout.
        for (int i = 0; i < 1000 && !r->isDone(); ++i) {
            frame();
            std::this_thread::sleep_for(5ms);
        }
        // A fatal ASSERT cannot be used in a function that returns a value, so this records the
        // failure and goes on.
        EXPECT_TRUE(r->isDone()) << url;
        return r->result();
    }
};

TEST_F(Web, AnswersErrorsAndLimits) {
    struct Case {
        std::string url;
        tv::WebMethod method;
        bool failed;
        long status;
        std::string body;
        std::string errorPart;
    };
    const Case cases[] = {
        {server.url("/json"), tv::WebMethod::Get, false, 200, R"({"country":"Russia"})", ""},
        // An HTTP error is still an answer, with its status and body.
        {server.url("/missing"), tv::WebMethod::Get, false, 404, "not here", ""},
        {server.url("/json"), tv::WebMethod::Head, false, 200, "", ""},
        {server.url("/hop"), tv::WebMethod::Get, false, 200, R"({"country":"Russia"})", ""},
        {server.url("/loop"), tv::WebMethod::Get, true, 0, "", "redirect"},
        {server.url("/huge"), tv::WebMethod::Get, true, 0, "", "longer than 65536 bytes"},
        {tvtest::LoopbackServer::nowhere("/json"), tv::WebMethod::Get, true, 0, "", "onnect"},
        {"ftp://127.0.0.1/file", tv::WebMethod::Get, true, 0, "", ""},
        {"not a url", tv::WebMethod::Get, true, 0, "", ""},
    };
    for (const Case& c : cases) {
        const tv::WebResult r = fetch(c.url, c.method);
        EXPECT_EQ(r.failed(), c.failed) << c.url << ": " << r.error;
        // Status and body are compared only for answers; the 0 and the empty body in the failed
        // rows are fillers.
        if (!c.failed) {
            EXPECT_EQ(r.status, c.status) << c.url;
            EXPECT_EQ(r.body, c.body) << c.url;
        }
        // An empty part is found in any text, so those rows check only the failed flag. "onnect"
        // leaves out the first letter, so either case of it matches.
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.url << ": " << r.error;
    }
}

TEST_F(Web, ASlowServerRunsIntoTheTotalTimeout) {
    const auto t0 = std::chrono::steady_clock::now();
    // The server answers after 1.5 s and the limit is 0.4 s. The bound of 1400 ms below shows that
    // the client did not sit out the answer.
    const tv::WebResult r = fetch(server.url("/slow"), tv::WebMethod::Get, 0.4);
    EXPECT_TRUE(r.failed());
    EXPECT_NE(r.error.find("imeout"), std::string::npos) << r.error;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1400ms);
}

TEST_F(Web, ResultsArriveOnlyInTheFrameStep) {
    auto r = web().send(tv::webRequestFor(&settings, server.url("/json")));
    std::this_thread::sleep_for(300ms);
    // Done on the worker long ago, but the main thread has not taken it yet.
    EXPECT_FALSE(r->isDone());
    // One frame is enough to take over a result that is already waiting.
    frame();
    EXPECT_TRUE(r->isDone());
}

TEST_F(Web, WithoutNetworkEveryRequestFailsAtOnce) {
    web().setNetworkAllowed(false);
    // The server is up and has this route, so the failure can come only from the switch.
    const tv::WebResult r = fetch(server.url("/json"));
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error, "the network is off for this run");
}

TEST_F(Web, LeavingTheSceneCancelsWhatIsInFlight) {
    auto slow = web().send(tv::webRequestFor(&settings, server.url("/slow")));
    EXPECT_EQ(web().inFlight(), 1u);
    scene = &engine->loadEmptyScene("next");
    // Checked before any frame runs: the cancelling happens during the scene change itself.
    EXPECT_EQ(web().inFlight(), 0u);
    // 40 rounds of 50 ms are 2 s, longer than the 1.5 s of the slow route. A late answer would
    // have arrived by then, yet the cancelled request never reports done.
    for (int i = 0; i < 40; ++i) {
        frame();
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(slow->isDone());
    // The client goes on serving new requests.
    EXPECT_FALSE(fetch(server.url("/json")).failed());
}

}  // namespace
