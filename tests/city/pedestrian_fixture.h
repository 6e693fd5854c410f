#pragma once
// A small street for the pedestrians' tests: ground, a pavement with a road across it and one
// crossing, a car far away, and the pedestrian templates of the city. The random source can be
// told what to answer for a given range, so a test picks the drink or the gesture it checks.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "city/ai_character_control.h"
#include "city/ai_characters_talk.h"
#include "platform/loop/engine.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/engine_services.h"

namespace tvtest {

/// Answers queued per range (whole numbers) or in order (any float range), else draws.
struct PedestrianDice : tv::Random {
    std::map<std::pair<int, int>, std::deque<int>> ints;
    std::deque<float> floats;
    PedestrianDice() : tv::Random(5) {}
    int range(int a, int b) override {
        auto it = ints.find({a, b});
        if (it != ints.end() && !it->second.empty()) {
            const int v = it->second.front();
            it->second.pop_front();
            return v;
        }
        return tv::Random::range(a, b);
    }
    float range(float a, float b) override {
        if (!floats.empty()) {
            const float v = floats.front();
            floats.pop_front();
            return v;
        }
        return tv::Random::range(a, b);
    }
};

struct PedestrianTest : ::testing::Test, EngineServices {
    PedestrianDice dice;
    std::unique_ptr<tv::Engine> engine;
    tv::Scene* scene = nullptr;
    tv::NavSystem* nav = nullptr;

    void SetUp() override {
        engine = std::make_unique<tv::Engine>(tv::EngineDef{}, log, dice, *store, input);
        if (auto* people = engine->system<tv::PeopleResources>())
            people->setFolder(std::filesystem::path(TORVIK_ASSETS) / "people");
        const tv::SceneLoadResult r = engine->loadSceneFile(std::filesystem::path(TORVIK_FIXTURES) / "scenes/pedestrians.json");
        ASSERT_TRUE(r.ok) << r.describe();
        scene = engine->scene();
        nav = engine->system<tv::NavSystem>();
        ASSERT_NE(nav, nullptr);
        frame();
        ASSERT_TRUE(nav->waitForMesh());
    }
    void TearDown() override {
        engine.reset();
        tv::ComponentRegistry::instance().resetAllShared();
    }
    void frame(float dt = 1.0f / 60) { engine->frame(dt); }
    void run(double seconds, float dt = 1.0f / 60) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    const tv::Template& templ(int i) {
        auto* t = scene->find("Templates")->getComponent<tv::AICharacters_talk>();
        return t->humansTemplates.at(static_cast<size_t>(i));
    }
    /// A walker on the pavement north of the road, facing east.
    tv::GameObject* walker(tv::Vec3 at = {0, 20, 20}) {
        return scene->instantiate(templ(0), at, tv::quatFromEuler({0, 90, 0}));
    }
    tv::AICharacterControl* ai(tv::GameObject* o) { return o ? o->getComponent<tv::AICharacterControl>() : nullptr; }
    tv::GameObject* car() { return scene->find("Car"); }
    void putCar(const tv::Vec3& p) { car()->setPosition(p); }
};

}  // namespace tvtest
