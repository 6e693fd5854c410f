#pragma once
// Writes what the game itself remembers (the window's size and mode) into the player's settings
// file, keeping every other key the player put there.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/settings_loader.h"

namespace tv {

class Log;

class UserSettingsWriter {
public:
    /// `defaults` and `check` are what the file was read against at start, so a file the game
    /// would skip as broken is recognised here and never overwritten.
    UserSettingsWriter(std::filesystem::path file, Settings defaults, SettingsCheck check, Log& log);

    /// Lays `patch` (an object) over the file's content and replaces the file atomically; a
    /// missing file is created with its folder. False when the file is left as it was: it is
    /// broken, holds comments a rewrite would lose, or cannot be written (logged with the reason).
    bool merge(const nlohmann::json& patch);

private:
    std::string readCurrent(const std::filesystem::path& file, nlohmann::ordered_json& out) const;

    std::filesystem::path file_;
    Settings defaults_;
    SettingsCheck check_;
    Log& log_;
};

}  // namespace tv
