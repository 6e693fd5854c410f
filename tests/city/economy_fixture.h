#pragma once
// A small city of the economy (tests/fixtures/city/economy.json): one money spawn point with its
// coin template, the house dealer with three sellers and three homes, the garage controller and
// a camera. The random source can be told what a draw of a given range returns.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "garage/garage_controller.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"

namespace tvtest {

/// Draws of a range listed in `next` come from the list (its last value repeats); others are random.
struct ScriptedRandom : tv::Random {
    explicit ScriptedRandom(uint64_t seed) : tv::Random(seed) {}
    std::map<std::pair<int, int>, std::deque<int>> next;
    int range(int a, int b) override {
        auto it = next.find({a, b});
        if (it == next.end() || it->second.empty()) return tv::Random::range(a, b);
        const int v = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
        return v;
    }
};

struct EconomyTest : ::testing::Test {
    tv::Log log;
    ScriptedRandom random{11};
    tv::Input input;
    std::unique_ptr<tv::SaveStore> store = tv::SaveStore::open({});
    std::unique_ptr<tv::Engine> engine;

    void SetUp() override {
        log.setEcho(false);
        tv::ComponentRegistry::instance().resetAllShared();
    }
    void TearDown() override {
        engine.reset();
        tv::ComponentRegistry::instance().resetAllShared();
    }
    /// A run of the fixture over the store as it is, shared fields at their start: the
    /// creation steps and the first frame.
    void load() {
        engine.reset();
        tv::ComponentRegistry::instance().resetAllShared();
        engine = std::make_unique<tv::Engine>(tv::EngineDef{}, log, random, *store, input);
        const tv::SceneLoadResult r = engine->loadSceneFile(std::string(TORVIK_FIXTURES) + "/city/economy.json");
        ASSERT_TRUE(r.ok) << r.describe();
        frame();
    }
    void frame() { engine->frame(1.0f / 60); }
    void run(double seconds) {
        const double end = now() + seconds;
        while (now() + 1e-6 < end) frame();
    }
    double now() const { return engine->clock().time; }
    tv::Scene& scene() const { return *engine->scene(); }
    /// The object at a path, or null once it is gone.
    tv::GameObject* find(const std::string& path) const { return scene().findPath(path); }
    template <class T>
    T* component(const std::string& path) const {
        tv::GameObject* o = find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    tv::GameObject& camera() const { return *scene().findAny("Main Camera"); }
    /// A body of that tag with a collider, to hand to trigger steps.
    tv::Collider& body(const std::string& tag) {
        tv::GameObject* o = scene().createObject("body_" + tag);
        o->setTag(tag);
        return *o->addComponent<tv::SphereCollider>();
    }
    bool shown(const std::string& path) const {
        const tv::GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
};

}  // namespace tvtest
