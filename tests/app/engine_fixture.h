#pragma once
// An engine on an empty scene with an in-memory store, as the headless runner sets it up.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/scene/component_registry.h"
#include "platform/store/save_store.h"

namespace tvtest {

/// Some log line holds `part` (Log::contains wants the whole line).
inline bool logMentions(const tv::Log& log, std::string_view part) {
    for (const tv::LogLine& l : log.lines()) {
        if (l.text.find(part) != std::string::npos) return true;
    }
    return false;
}

struct EngineFixture : ::testing::Test {
    tv::Log log;
    tv::Random random{1};
    tv::Input input;
    std::unique_ptr<tv::SaveStore> store = tv::SaveStore::open({});
    tv::Engine engine{tv::EngineDef{}, log, random, *store, input};
    tv::Scene* scene = nullptr;

    void SetUp() override {
        log.setEcho(false);
        tv::ComponentRegistry::instance().resetAllShared();
        scene = &engine.loadEmptyScene("test");
    }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
};

}  // namespace tvtest
