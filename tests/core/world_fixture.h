#pragma once
// Loads a fixture scene into a fresh engine with a prepared in-memory store.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/scene/component_registry.h"
#include "platform/store/save_store.h"
#include "support/engine_services.h"

namespace tvtest {

class WorldFixture : public ::testing::Test, protected EngineServices {
protected:
    std::unique_ptr<tv::Engine> engine;

    /// Loads the fixture into a fresh engine; the store keeps what the test put there.
    tv::Scene& load(const std::string& fixture) {
        engine = makeEngine();
        tv::SceneLoadResult r = engine->loadSceneFile(std::string(TORVIK_FIXTURES) + "/" + fixture);
        EXPECT_TRUE(r.ok) << r.describe();
        return *engine->scene();
    }
    void run(double seconds, float dt = 1.0f / 60) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) engine->frame(dt);
    }
    /// Runs frames until the clock reaches `t` game seconds.
    void runUntil(double t, float dt = 1.0f / 60) {
        while (engine->clock().time + 1e-6 < t) engine->frame(dt);
    }
    tv::GameObject& object(const std::string& path) {
        tv::GameObject* o = engine->scene()->findPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
};

inline void expectNear(const tv::Vec3& got, const tv::Vec3& want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace tvtest
