#pragma once
// The window mode of the game: opens a window and runs the engine's frame loop in it.
#include "platform/window/window_options.h"

namespace tv {

class Engine;

/// Runs until the window closes, the game quits or `seconds` pass; returns one of the
/// kWindowExit codes. The engine must be made with EngineDef::window = true.
int runWindowed(Engine& engine, const WindowOptions& options);

}  // namespace tv
