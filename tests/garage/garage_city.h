#pragma once
// The whole city scene with the garage in it, on a recording store that survives restarts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "garage/garage_controller.h"
#include "garage/garage_fixture.h"
#include "garage/upgrade_tuning.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/button.h"

namespace tvtest {

struct GarageCity : ::testing::Test {
    tv::Log log;
    tv::Random random{3};
    tv::Input input;
    RecordingStore store;
    tv::MaterialLibrary materials;
    /// The device's language and the build's privacy-policy address, as the application gives them.
    tv::SystemInfo device;
    tv::Settings settings{nlohmann::json{{"services", {{"privacyPolicyUrl", "https://example.org/privacy"}}}}};
    std::unique_ptr<tv::Engine> engine;
    tv::Scene* scene = nullptr;
    tv::Garage_controller* gc = nullptr;
    tv::Upgrade_tuning* ut = nullptr;

    void SetUp() override {
        log.setEcho(false);
        tv::ComponentRegistry::instance().resetAllShared();
        tv::RenderSettings::reset();
    }
    void TearDown() override { tv::ComponentRegistry::instance().resetAllShared(); }

    /// A new run of the city on the same store, one frame in.
    void startCity() {
        engine.reset();
        tv::ComponentRegistry::instance().resetAllShared();
        engine = std::make_unique<tv::Engine>(tv::EngineDef{}, log, random, store, input);
        engine->provide(&materials);
        engine->provide(&device);
        engine->provide(&settings);
        scene = &engine->loadEmptyScene("city");
        const tv::SceneLoadResult r = tv::loadSceneFile(*scene, std::string(TORVIK_ASSETS) + "/scenes/city.json");
        ASSERT_TRUE(r.ok) << r.describe();
        tv::GameObject* holder = scene->findPath("Garage_controller");
        ASSERT_NE(holder, nullptr);
        gc = holder->getComponent<tv::Garage_controller>();
        ut = holder->getComponent<tv::Upgrade_tuning>();
        engine->frame(1.0f / 60);
    }
    /// A new run of the city, in the garage with the fade over.
    void startInGarage() {
        startCity();
        if (::testing::Test::HasFatalFailure()) return;
        gc->button_garage_enter();
        settle();
    }
    /// Two seconds of frames: a fade from black ends, and while it shows it takes every tap.
    void settle() {
        for (int i = 0; i < 120; ++i) engine->frame(1.0f / 60);
    }
    /// Taps the button at `path`, then lets the screen settle.
    void clickAndSettle(const std::string& path) {
        tv::GameObject* o = scene->findPath(path);
        ASSERT_NE(o, nullptr) << path;
        o->getComponent<tv::Button>()->click();
        settle();
    }
};

}  // namespace tvtest
