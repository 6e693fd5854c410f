#pragma once
// The services a bare scene needs in a bench: a quiet log, a seeded random source, input, a
// clock and an in-memory store.
#include <memory>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"

namespace tvbench {

struct SceneServicesForBench {
    tv::Log log;
    tv::Random random{1};
    tv::Input input;
    tv::FrameClock clock;
    std::unique_ptr<tv::SaveStore> store = tv::SaveStore::open({});
    SceneServicesForBench() { log.setEcho(false); }
    tv::SceneServices make() {
        tv::SceneServices s;
        s.log = &log;
        s.random = &random;
        s.store = store.get();
        s.input = &input;
        s.clock = &clock;
        return s;
    }
};

}  // namespace tvbench
