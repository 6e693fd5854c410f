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
#include "support/engine_services.h"

namespace tvtest {

/// Some log line holds `part` (Log::contains wants the whole line).
inline bool logMentions(const tv::Log& log, std::string_view part) {
    for (const tv::LogLine& l : log.lines()) {
        if (l.text.find(part) != std::string::npos) return true;
    }
    return false;
}

struct EngineFixture : ::testing::Test, EngineServices {
    tv::Engine engine{tv::EngineDef{}, log, random, *store, input};
    tv::Scene* scene = nullptr;

    void SetUp() override { scene = &engine.loadEmptyScene("test"); }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
};

}  // namespace tvtest
