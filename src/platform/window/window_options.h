#pragma once
// What the application asks of the window, and what the window reports back.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tv {

/// Size and mode to remember in the user's settings.
struct WindowState {
    int width = 1280;   ///< Window size in screen points. [Limit: >= 320]
    int height = 720;   ///< [Limit: >= 240]
    bool fullscreen = false;
};

/// The window's size cut to the display's usable area (w x h), for a size remembered on a
/// larger screen; the smallest window still wins over a tinier display.
WindowState fitToDisplay(WindowState state, int usableWidth, int usableHeight);

struct WindowOptions {
    std::string title = "TORVIK SIMULATOR";
    WindowState window;
    bool vsync = true;
    /// Frames per second the loop waits for when the game sets none. 0 leaves pacing to vsync.
    int targetFrameRate = 60;
    /// Scene index loaded once the window is up; -1 keeps the scene the engine already has.
    int scene = -1;
    /// Quit after this many seconds of running (real time, pauses included); 0 runs until closed.
    double seconds = 0;
    /// Writes a PNG of the frame drawn at this many seconds, to `screenshotFile`.
    std::optional<double> screenshotAt;
    std::filesystem::path screenshotFile;
    /// Folder for F12 screenshots; empty uses $XDG_DATA_HOME/torvik/screenshots.
    std::filesystem::path screenshotFolder;
    /// Key and button bindings from the user's settings (see InputBindings::apply); null keeps
    /// the defaults. A bad entry is reported and the defaults stay.
    nlohmann::json bindings;
    /// Called when the player resizes the window or toggles fullscreen, to store the new state.
    std::function<void(const WindowState&)> onWindowStateChanged;
    /// Called at the start of every frame after input (the timed script of --script runs here).
    std::function<void()> onFrameStart;
};

/// Exit codes of runWindowed.
constexpr int kWindowExitOk = 0;
constexpr int kWindowExitFailure = 1;    ///< The scene, the GL driver or the asked-for screenshot failed; the message is printed.
constexpr int kWindowExitNoDisplay = 2;  ///< No display to open a window on.

}  // namespace tv
