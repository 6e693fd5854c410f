/*
 * A test loads a scene file or a text into the scene that SetUp made, then finds components by
 * object path to see what the loader set. SetUp also empties the list of awake events shared by
 * the test components.
 */
#pragma once
// An engine with an empty scene for the loader's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "loader_test_components.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/save_store.h"
#include "support/engine_services.h"

namespace tvtest {

inline std::filesystem::path sceneFixture(const std::string& name) {
    return std::filesystem::path(TORVIK_FIXTURES) / "scenes" / name;
}

struct LoaderFixture : ::testing::Test, EngineServices {
    tv::Engine engine{tv::EngineDef{}, log, random, *store, input};
    tv::Scene* scene = nullptr;

    LoaderFixture() : EngineServices(7) {}
    void SetUp() override {
        // Some tests call SetUp again between cases; `scene` must be replaced here so that each
        // case starts from an empty one.
        scene = &engine.loadEmptyScene();
        loaderAwakes().clear();
    }
    tv::SceneLoadResult loadFixture(const std::string& name) { return tv::loadSceneFile(*scene, sceneFixture(name)); }
    tv::SceneLoadResult loadText(const std::string& text) { return tv::loadSceneText(*scene, text, "test.json"); }
    template <class T>
    T* component(const std::string& path) const {
        tv::GameObject* o = scene->findPath(path);
        // Null covers both a missing object and a missing component.
        return o ? o->getComponent<T>() : nullptr;
    }
};

}  // namespace tvtest
