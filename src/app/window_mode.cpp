#include "app/window_mode.h"

#include "app/app_config.h"
#include "app/command_line.h"

namespace tv {

namespace {
// The window takes 0 seconds as "until closed"; a run asked to last 0 seconds draws one frame.
constexpr double kOneFrameRun = 1e-9;
}  // namespace

WindowOptions windowOptionsFor(const CommandLine& cl, const AppConfig& config) {
    WindowOptions o;
    o.window = config.window;
    if (cl.windowWidth) o.window.width = *cl.windowWidth;
    if (cl.windowHeight) o.window.height = *cl.windowHeight;
    if (cl.fullscreen) o.window.fullscreen = true;
    o.vsync = config.vsync;
    o.bindings = config.bindings;
    // The settings' run length is for headless runs; a player's window stays until closed.
    if (cl.seconds) o.seconds = *cl.seconds > 0 ? *cl.seconds : kOneFrameRun;
    o.screenshotAt = cl.screenshotAt;
    o.screenshotFile = cl.screenshotFile;
    return o;
}

}  // namespace tv
