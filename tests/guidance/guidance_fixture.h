#pragma once
// An engine with an empty scene for the guidance and advertising components: settings, system
// information and a recording URL opener as the application provides them, a random source
// whose whole-number draws a test may script, and helpers to build the pieces in code.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "garage/garage_controller.h"
#include "platform/ads/ad_services.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/device/review_service.h"
#include "platform/device/settings.h"
#include "platform/device/system_info.h"
#include "platform/device/url_opener.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"
#include "platform/web/web_client.h"

namespace tvtest {

/// Whole-number draws come from `next` while it holds any, then from the seeded source.
class ScriptedRandom final : public tv::Random {
public:
    std::deque<int> next;
    int range(int a, int b) override {
        if (next.empty()) return Random::range(a, b);
        const int v = next.front();
        next.pop_front();
        return v;
    }
};

struct GuidanceTest : ::testing::Test {
    tv::Log log;
    ScriptedRandom random;
    tv::Input input;
    std::unique_ptr<tv::SaveStore> store = tv::SaveStore::open({});
    tv::Settings settings;
    tv::SystemInfo info;
    tv::RecordingUrlOpener urls;
    std::unique_ptr<tv::Engine> engine;
    tv::Scene* scene = nullptr;

    GuidanceTest() { log.setEcho(false); }
    void SetUp() override {
        // Table tests start each case afresh with TearDown and SetUp.
        tv::ComponentRegistry::instance().resetAllShared();
        log.clear();
        store = tv::SaveStore::open({});
        settings = tv::Settings();
        random.next.clear();
        info.language = "en";
        info.applicationId = "com.torvikstudio.torviksimulator";
        engine = std::make_unique<tv::Engine>(tv::EngineDef{}, log, random, *store, input);
        engine->provide(&settings);
        engine->provide(&info);
        engine->provide<tv::UrlOpener>(&urls);
        scene = &engine->loadEmptyScene("guidance");
    }
    void TearDown() override {
        engine.reset();
        tv::ComponentRegistry::instance().resetAllShared();
    }

    void frame(float dt = 1.0f / 60) { engine->frame(dt); }
    /// Runs whole frames of `dt` for `seconds`.
    void run(double seconds, float dt = 1.0f / 60) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    tv::AdServices& ads() { return *engine->system<tv::AdServices>(); }
    tv::WebClient& web() { return *engine->system<tv::WebClient>(); }
    tv::ReviewService& review() { return *engine->system<tv::ReviewService>(); }

    /// The garage controller the components take the language from (1 Russian, 0 English).
    tv::Garage_controller* garage(float language) {
        store->SetFloat("language", language);
        tv::GameObject* o = scene->createObject("Garage_controller");
        return o->addComponent<tv::Garage_controller>();
    }
    tv::Text* label(const std::string& name, tv::GameObject* parent = nullptr) {
        return scene->createObject(name, parent)->addComponent<tv::Text>();
    }

    int logCount(const std::string& line) const {
        int n = 0;
        for (const tv::LogLine& l : log.lines()) n += l.text == line;
        return n;
    }
    bool logged(const std::string& line) const { return logCount(line) > 0; }
    int logCountStarting(const std::string& prefix) const {
        int n = 0;
        for (const tv::LogLine& l : log.lines()) n += l.text.rfind(prefix, 0) == 0;
        return n;
    }
};

}  // namespace tvtest
