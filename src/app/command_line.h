#pragma once
// The torvik command line.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tv {

/// Which scene to start: an index into the settings' scene list, or a file.
struct SceneChoice {
    std::optional<int> index;
    std::filesystem::path file;
};

struct CommandLine {
    bool headless = false;
    std::optional<SceneChoice> scene;   ///< Unset: the settings' start scene.
    std::optional<double> seconds;      ///< Length of the run. [Limit: >= 0 s] Unset: the settings'.
    std::optional<float> frameTime;     ///< Headless frame time. [s, kMinFrameTime..the longest frame]
    uint64_t seed = 1;
    std::optional<std::filesystem::path> savePath;
    std::optional<std::string> language;  ///< Two-letter code, lower case.
    std::optional<std::filesystem::path> settingsFile;
    std::optional<std::filesystem::path> scriptFile;
    std::optional<std::filesystem::path> dumpFile;
    /// Every change of the save store is appended here as it is made (checking killed runs).
    std::optional<std::filesystem::path> storeTraceFile;
    bool verbose = false;               ///< The terminal shows info lines too.
    // Window mode only.
    std::optional<double> screenshotAt;  ///< Real seconds into the run. [Limit: >= 0 s]
    std::filesystem::path screenshotFile;
    std::optional<int> windowWidth;      ///< Screen points. [kMinWindowWidth, kMaxWindowSide] of app_config.h
    std::optional<int> windowHeight;     ///< [kMinWindowHeight, kMaxWindowSide]
    bool fullscreen = false;
    /// Print the component schema (every class, its fields and operations) and end.
    bool schema = false;
};

/// Exit code for a command line, settings file, script or scene the game cannot use.
constexpr int kExitBadInput = 2;

struct CommandLineResult {
    /// Set when the game should run; otherwise the program ends with `exitCode` (help, version
    /// and errors have been printed).
    std::optional<CommandLine> options;
    int exitCode = 0;
};

/// `args` are the arguments after the program name.
CommandLineResult parseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tv
