#pragma once
// Builds the game's settings from the shipped defaults, the player's own file and a file named
// on the command line, each laid over the one before.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/settings.h"

namespace tv {

class Log;

struct SettingsFiles {
    std::filesystem::path defaults;                  ///< Shipped with the game; must be sound.
    std::filesystem::path user;                      ///< The player's file; may be missing.
    std::optional<std::filesystem::path> extra;      ///< Named on the command line; must be sound.
};

/// $XDG_CONFIG_HOME/torvik/settings.json, else ~/.config/torvik/settings.json.
std::filesystem::path defaultUserSettingsPath();

struct SettingsLoadResult {
    std::optional<Settings> settings;  ///< Unset when the defaults or the extra file are unusable.
    Settings defaults;                 ///< The shipped file alone: what a user file is checked against.
    std::string error;                 ///< Names the file and what is wrong with it.
};

/// Says what is wrong with settings as a whole (values out of range), empty when they are usable.
using SettingsCheck = std::function<std::string(const Settings&)>;

/// A broken user file is logged and left as it is, and the run goes on without it; a broken
/// defaults or extra file fails the load.
SettingsLoadResult loadSettings(const SettingsFiles& files, Log& log, const SettingsCheck& check);

/// What is wrong with a user or extra file's content laid over `base`, empty when it fits: the
/// same test the load applies.
std::string checkSettingsPatch(const Settings& base, const nlohmann::json& patch, const SettingsCheck& check,
                               std::vector<std::string>* newKeys = nullptr);

/// Deepest nesting of arrays and objects in a settings file; the shipped one needs 4.
constexpr int kMaxSettingsDepth = 32;

/// Reads a settings file's text (comments allowed) into `patch`; what is wrong with it (not
/// valid JSON and where, a number too large, nested too deep) otherwise.
std::string parseSettingsText(std::string_view text, nlohmann::json& patch);

}  // namespace tv
