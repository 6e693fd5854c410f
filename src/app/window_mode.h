#pragma once
// How the command line and the settings shape a run in the window.
#include "platform/window/window_options.h"

namespace tv {

struct AppConfig;
struct CommandLine;

/// Size, mode, vsync, bindings, length and the timed screenshot of a window run. The scene is
/// left to the caller (-1: already loaded), and so are the two hooks.
WindowOptions windowOptionsFor(const CommandLine& cl, const AppConfig& config);

}  // namespace tv
