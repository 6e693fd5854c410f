#pragma once
// The loop without a window: a fixed frame time and no waiting, so minutes of play take
// milliseconds and a run with the same seed, settings and script comes out the same.
#include <cstdint>

namespace tv {

class Engine;

/// Runs frames of `frameTime` until `seconds` have passed on the frame clock, the game asked to
/// quit or a quit signal came; returns the number of frames run. The quit steps are left to the
/// caller.
uint64_t runHeadless(Engine& engine, float frameTime, double seconds);

}  // namespace tv
