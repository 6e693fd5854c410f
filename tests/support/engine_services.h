#pragma once
// What an engine needs in a test: a quiet log, a seeded random source, input, an in-memory store;
// shared fields start from their run-start values.
#include <cstdint>
#include <memory>

#include "platform/anim/people_library.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/scene/component_registry.h"
#include "platform/store/save_store.h"

namespace tvtest {

struct EngineServices {
    tv::Log log;
    tv::Random random;
    tv::Input input;
    std::unique_ptr<tv::SaveStore> store = tv::SaveStore::open({});

    explicit EngineServices(uint64_t seed = 1) : random(seed) {
        log.setEcho(false);
        tv::ComponentRegistry::instance().resetAllShared();
    }
    std::unique_ptr<tv::Engine> makeEngine(tv::EngineDef def = {}) {
        auto engine = std::make_unique<tv::Engine>(std::move(def), log, random, *store, input);
        // Scene fragments of the shipped game (the car with its driver) find the people's data.
        if (auto* people = engine->system<tv::PeopleResources>(); people && engine->def().scenes.empty())
            people->setFolder(std::filesystem::path(TORVIK_ASSETS) / "people");
        return engine;
    }
};

}  // namespace tvtest
