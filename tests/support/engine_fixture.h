/*
 * Runs engine tests against a world built afresh for each test and torn down after it. SetUp makes
 * the engine from the services in the base class, loads the scene and looks up the physics system.
 * Tests then place objects with box and body and pass time with frame, frames or run.
 */
#pragma once
// The tests' one engine fixture: an engine with an empty scene, its physics world and an
// in-memory store, as the headless runner sets it up.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component_registry.h"
#include "platform/store/save_store.h"
#include "support/engine_services.h"

namespace tvtest {

/// Some log line holds `part` (Log::contains wants the whole line).
inline bool logMentions(const tv::Log& log, std::string_view part) {
    for (const tv::LogLine& l : log.lines()) {
        if (l.text.find(part) != std::string::npos) return true;
    }
    return false;
}

struct EngineTest : ::testing::Test, EngineServices {
    std::unique_ptr<tv::Engine> engine;
    tv::Scene* scene = nullptr;
    tv::PhysicsWorld* physics = nullptr;

    // The fixed seed repeats the same random sequence on each run.
    EngineTest() : EngineServices(7) {}
    void SetUp() override {
        engine = makeEngine();
        scene = &engine->loadEmptyScene("test");
        physics = engine->system<tv::PhysicsWorld>();
        // A fatal failure in SetUp makes gtest skip the test body, so tests use physics unchecked.
        ASSERT_NE(physics, nullptr);
    }
    void TearDown() override {
        // The engine goes first, so whatever its objects write to shared fields while being
        // destroyed is wiped by the reset.
        engine.reset();
        tv::ComponentRegistry::instance().resetAllShared();
    }
    void frame(float dt = 1.0f / 60) { engine->frame(dt); }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    void run(float seconds, float dt = 1.0f / 60) {
        // Adding 0.5 rounds to the nearest frame: 1 second at 1/60 gives 60 even if the division
        // lands just below it.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) engine->frame(dt);
    }
    tv::GameObject* box(const std::string& name, const tv::Vec3& pos, const tv::Vec3& size, tv::GameObject* parent = nullptr) {
        tv::GameObject* o = scene->createObject(name, parent);
        o->setLocalPosition(pos);
        o->addComponent<tv::BoxCollider>()->size = size;
        return o;
    }
    tv::Rigidbody* body(tv::GameObject* o, float mass) {
        auto* rb = o->addComponent<tv::Rigidbody>();
        rb->setMass(mass);
        return rb;
    }
};

}  // namespace tvtest
