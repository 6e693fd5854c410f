// Country detection against three geolocation services on loopback: the first answer decides,
// failures move on, and without any answer the system language does. Exactly one decision.
#include <atomic>
#include <memory>
#include <chrono>
#include <optional>
#include <thread>

#include "guidance/reclam_contr_admob.h"
#include "guidance/reclam_contr_ya.h"
#include "guidance/reclam_controller.h"
#include "guidance/reclam_init_country.h"
#include "guidance_fixture.h"
#include "loopback_server.h"
#include "platform/ads/regional_network.h"

namespace {

using namespace std::chrono_literals;

/// How one service behaves.
struct Service {
    // Down gets no server at all, only an address where nothing answers. Answer has no branch of
    // its own in serve() and is handled by the default.
    enum Kind { Down, Answer, Garbage, Slow, Huge, Redirect } kind = Down;
    std::string body;
    // Only an Answer uses the status and the body; the other kinds send fixed replies.
    int status = 200;
};
Service down() { return {}; }
Service answer(std::string body, int status = 200) { return {Service::Answer, std::move(body), status}; }
Service of(Service::Kind k) { return {k, "", 200}; }

struct Country : tvtest::GuidanceTest {
    // Fresh servers for each case: a server keeps the first handler it was given.
    std::unique_ptr<tvtest::LoopbackServer> servers[3];
    // The handlers run on the server's threads while the test reads the counters, hence atomics.
    std::atomic<int> asked[3] = {0, 0, 0};
    tv::reclam_controller* controller = nullptr;

    void serve(int i, const Service& s) {
        servers[i] = std::make_unique<tvtest::LoopbackServer>();
        auto& srv = servers[i]->server;
        // The pattern accepts every path, so one handler serves the service and its redirect
        // target. The service is captured by value because the handler outlives this call.
        srv.Get(".*", [this, i, s](const httplib::Request& req, httplib::Response& r) {
            // Counts requests, not services: a followed redirect adds two. The tests therefore
            // compare a counter only with 0.
            ++asked[i];
            switch (s.kind) {
                // Sleeps well past the total timeout of 0.5 s set in detect(), so the client has
                // given up before this valid answer is sent.
                case Service::Slow: std::this_thread::sleep_for(1200ms); r.set_content(R"({"country":"Russia"})", "application/json"); break;
                // The body is valid JSON and names Russia, padded with 81,920 characters. It can
                // only be turned down for its size, not for its content.
                case Service::Huge: r.set_content("{\"country\":\"Russia\",\"pad\":\"" + std::string(80 * 1024, 'x') + "\"}", "application/json"); break;
                case Service::Garbage: r.set_content("<html>busy</html>", "text/html"); break;
                // The first request is sent to /moved on the same server, and only that second
                // path carries a country.
                case Service::Redirect:
                    if (req.path == "/moved") r.set_content(R"({"country":"Belarus"})", "application/json");
                    else r.set_redirect("/moved");
                    break;
                default: r.status = s.status; r.set_content(s.body, "application/json"); break;
            }
        });
    }
    /// Runs detection with the three services and the system language; the outcome's network.
    std::optional<int> detect(const Service (&s)[3], const std::string& language = "en") {
        nlohmann::json urls = nlohmann::json::array();
        const char* paths[3] = {"/json", "/", "/api/json"};
        for (int i = 0; i < 3; ++i) {
            if (s[i].kind == Service::Down) urls.push_back(tvtest::LoopbackServer::nowhere(paths[i]));
            else {
                serve(i, s[i]);
                urls.push_back(servers[i]->url(paths[i]));
            }
        }
        // Merged before the components are created, so detection starts with these addresses. The
        // short timeout keeps the slow case quick.
        settings.merge({{"services", {{"geolocation", urls}}}, {"web", {{"totalTimeoutSeconds", 0.5}}}});
        info.language = language;
        web().setNetworkAllowed(true);
        tv::GameObject* o = scene->createObject("Advertising");
        controller = o->addComponent<tv::reclam_controller>();
        o->addComponent<tv::reclam_contr_admob>();
        o->addComponent<tv::Reclam_contr_ya>();
        o->addComponent<tv::reclam_init_country>();
        // The requests take real time while frame() advances only game time, so each round also
        // sleeps. 800 rounds of at least 3 ms give 2.4 s or more, enough for several timeouts of
        // 0.5 s; the loop ends at the first decision.
        for (int i = 0; i < 800 && decisions() == 0; ++i) {
            frame();
            std::this_thread::sleep_for(3ms);
        }
        run(0.5);  // a second decision would show by now
        EXPECT_EQ(decisions(), 1);
        // No decision or a double one returns an empty optional, so the caller's comparison fails
        // too and names the case.
        if (decisions() != 1) return std::nullopt;
        return controller->select_advert;
    }
    /// Decisions made: the global adapter's load and the regional adapter's request.
    int decisions() const { return logCount("Loading the interstitial ad.") + static_cast<int>(ads().regional().ageRestricted()); }
    tv::AdServices& ads() const { return *engine->system<tv::AdServices>(); }
};

constexpr int kRegional = 0, kGlobal = 1;

TEST_F(Country, TheFirstAnswerDecides) {
    struct Case {
        const char* what;
        Service services[3];
        int network;
        const char* line;
        // Serves two checks: services from this index on must have no requests, and the log must
        // hold this many detection lines.
        int askedAfter;  // services asked, in order
    };
    // The services are matched differently: "Russia" means regional from service 1 but global from
    // service 2, which has to say "Russian Federation", and service 3 is matched by upper-case
    // code. An answer whose field is absent or not text still decides: it is logged with an empty
    // name and leads to the global network. Only a failed, late, oversized or unreadable reply
    // moves on to the next service.
    const Case cases[] = {
        {"service 1 says Russia", {answer(R"({"country":"Russia","countryCode":"RU"})"), answer("{}"), answer("{}")}, kRegional,
         "Detect Country system 1: Russia", 1},
        {"service 1 says Germany", {answer(R"({"country":"Germany"})"), down(), down()}, kGlobal, "Detect Country system 1: Germany", 1},
        {"service 2 names Russia the short way", {down(), answer(R"({"country":"Russia"})"), down()}, kGlobal,
         "Detect Country system 2: Russia", 2},
        {"service 2 names the Russian Federation", {down(), answer(R"({"country":"Russian Federation"})"), down()}, kRegional,
         "Detect Country system 2: Russian Federation", 2},
        {"service 3 answers a code", {down(), down(), answer(R"({"countryCode":"KZ"})")}, kRegional, "Detect Country system 3: KZ", 3},
        {"service 3 answers lower case", {down(), down(), answer(R"({"countryCode":"ru"})")}, kGlobal, "Detect Country system 3: ru", 3},
        {"an HTTP error with a body is an answer", {answer(R"({"country":"Armenia"})", 503), down(), down()}, kRegional,
         "Detect Country system 1: Armenia", 1},
        {"an answer without the field", {answer(R"({"status":"fail"})"), down(), down()}, kGlobal, "Detect Country system 1: ", 1},
        {"a field that is not text", {answer(R"({"country":{"name":"Russia"}})"), down(), down()}, kGlobal, "Detect Country system 1: ", 1},
        {"garbage moves on", {of(Service::Garbage), answer(R"({"country":"Belarus"})"), down()}, kRegional,
         "Detect Country system 2: Belarus", 2},
        {"a slow service moves on", {of(Service::Slow), down(), answer(R"({"countryCode":"UZ"})")}, kRegional,
         "Detect Country system 3: UZ", 3},
        {"a huge body moves on", {of(Service::Huge), answer(R"({"country":"Tajikistan"})"), down()}, kRegional,
         "Detect Country system 2: Tajikistan", 2},
        {"a redirect is followed", {of(Service::Redirect), down(), down()}, kRegional, "Detect Country system 1: Belarus", 1},
    };
    for (const Case& c : cases) {
        // The framework has already called SetUp for the test; this pair gives each row its own
        // engine, log and store, so lines and decisions of the previous row are not counted.
        TearDown();
        SetUp();
        for (auto& a : asked) a = 0;
        const std::optional<int> network = detect(c.services);
        EXPECT_EQ(network, c.network) << c.what;
        EXPECT_TRUE(logged(c.line)) << c.what;
        // The services after the deciding one are never asked.
        for (int i = c.askedAfter; i < 3; ++i) EXPECT_EQ(asked[i], 0) << c.what << ": service " << i + 1;
        // Each service tried leaves one line, whether it fails or answers. A decision by service 2
        // thus has two: the failure of 1 and the answer of 2.
        EXPECT_EQ(logCountStarting("Detect Country system"), c.askedAfter) << c.what;
        for (auto& srv : servers) srv.reset();
    }
}

TEST_F(Country, WithoutAnyAnswerTheSystemLanguageDecides) {
    struct Case {
        const char* language;
        int network;
    };
    // Only "ru" leads to the regional network. "be" goes to the global one, although the country
    // Belarus counts as regional when a service names it.
    for (const Case& c : {Case{"ru", kRegional}, Case{"uk", kGlobal}, Case{"be", kGlobal}, Case{"en", kGlobal}}) {
        TearDown();
        SetUp();
        EXPECT_EQ(detect({down(), down(), down()}, c.language), c.network) << c.language;
        EXPECT_TRUE(logged("Detect Country system 1: ошибка, запуск определения страны №2"));
        EXPECT_TRUE(logged("Detect Country system 2: ошибка, запуск определения страны №3"));
        // The first two failures announce the next service; the third has none to announce and
        // reports that the country could not be found, after which the language is used.
        EXPECT_TRUE(logged("Не удалось определить страну / неполадки с интернет-соединением"));
    }
}

}  // namespace
