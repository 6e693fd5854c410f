#pragma once
// What the application itself takes from the settings, checked once at start.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/window/window_options.h"

namespace tv {

class Settings;

// Window sizes the game accepts from the command line and the settings. The upper end keeps a
// typo such as 19200 from asking the driver for an absurd window.
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 240;
constexpr int kMaxWindowSide = 16384;

/// Shortest headless frame time: below it a run of seconds takes millions of frames, and far
/// below it the frame time is 0 as a float. [s]
constexpr float kMinFrameTime = 1e-4f;

/// A headless frame time the loop can use: from kMinFrameTime to the engine's longest frame.
/// Both ends are floats, so a double inside them stays inside as the float the loop gets.
bool usableFrameTime(double seconds);
/// "from 0.0001 to 0.1", for messages.
std::string frameTimeRange();

struct AppConfig {
    /// Scene files by index, relative names resolved against the assets folder.
    std::vector<std::filesystem::path> scenes;
    int startScene = 0;                          ///< [0, scenes.size())
    float frameTime = 1.0f / 60;                 ///< Headless frame time. [s, kMinFrameTime..the longest frame]
    double seconds = 30;                         ///< Length of a run. [Limit: >= 0 s]
    std::chrono::milliseconds flushInterval{20};  ///< The save store's commit delay. [Limit: 1..50 ms]
    std::string applicationId;
    WindowState window;      ///< Size in screen points and mode the window opens with.
    bool vsync = true;
    nlohmann::json bindings;  ///< For InputBindings::apply; already checked.
    LogLevel logLevel = LogLevel::Warning;  ///< Lowest level the terminal shows.
};

/// Reads /scenes, /startScene, /headless/frameTime, /headless/seconds, /store/flushIntervalMs,
/// /applicationId, /window, /bindings and /log/level; nullopt and `error` set when one is missing or out of
/// range.
std::optional<AppConfig> readAppConfig(const Settings& settings, const std::filesystem::path& assets,
                                       std::string& error);

}  // namespace tv
