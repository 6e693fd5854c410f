#include "app/headless_loop.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "platform/loop/engine.h"
#include "platform/loop/quit_signals.h"

namespace tv {

uint64_t runHeadless(Engine& engine, float frameTime, double seconds) {
    assert(frameTime > 0 && seconds >= 0 && "runHeadless needs a frame time above 0; check it where it is read");
    // Counted in frames rather than by the game clock: a game that sets its time scale to 0
    // would otherwise never reach the end. The tolerance keeps 50 frames of 0.02f in 1 s.
    const double wanted = std::ceil(seconds / frameTime * (1 - 1e-6));
    const uint64_t frames = wanted < 1e18 ? static_cast<uint64_t>(wanted) : UINT64_MAX;
    uint64_t ran = 0;
    while (ran < frames && !engine.quitRequested() && !QuitSignals::caught()) {
        engine.frame(frameTime);
        ++ran;
    }
    return ran;
}

}  // namespace tv
