#include "app/settings_loader.h"

#include <cstdlib>

#include "app/file_io.h"
#include "platform/base/json_text.h"
#include "platform/base/log.h"

namespace tv {

namespace {

/// Lays one file over `settings`; what is wrong with the file otherwise. The defaults are laid
/// over nothing, so only the files after them can bring keys the game does not know.
std::string layFile(Settings& settings, const std::filesystem::path& file, const SettingsCheck& check, Log* newKeyLog) {
    std::string text, error;
    if (!readTextFile(file, text, error)) return error;
    nlohmann::json patch;
    error = parseSettingsText(text, patch);
    if (!error.empty()) return error;
    std::vector<std::string> newKeys;
    error = checkSettingsPatch(settings, patch, check, &newKeys);
    if (!error.empty()) return error;
    Settings next = settings;
    next.merge(patch);
    // A misspelt key would otherwise be dropped without a word.
    if (newKeyLog)
        for (const auto& key : newKeys) newKeyLog->warning("settings: " + file.string() + ": '" + key + "' is not a known setting");
    settings = std::move(next);
    return "";
}

}  // namespace

std::string parseSettingsText(std::string_view text, nlohmann::json& patch) {
    // Settings files are written by hand: comments are allowed.
    JsonTextFault fault = parseJsonText(text, patch, {.maxDepth = kMaxSettingsDepth, .allowComments = true});
    if (!fault) return "";
    return fault.kind == JsonTextFault::Kind::Malformed ? "is not valid JSON " + fault.message : fault.message;
}

std::string checkSettingsPatch(const Settings& base, const nlohmann::json& patch, const SettingsCheck& check,
                               std::vector<std::string>* newKeys) {
    std::string error = base.checkOverride(patch, newKeys);
    if (!error.empty()) return error;
    Settings next = base;
    next.merge(patch);
    return check(next);
}

std::filesystem::path defaultUserSettingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An XDG variable that is not absolute is to be ignored.
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "torvik" / "settings.json";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "torvik" / "settings.json";
}

SettingsLoadResult loadSettings(const SettingsFiles& files, Log& log, const SettingsCheck& check) {
    SettingsLoadResult result;
    Settings settings;
    std::string error = layFile(settings, files.defaults, check, nullptr);
    if (!error.empty()) {
        result.error = "settings: " + files.defaults.string() + ": " + error;
        return result;
    }
    result.defaults = settings;
    std::error_code ec;
    if (!files.user.empty() && std::filesystem::exists(files.user, ec)) {
        error = layFile(settings, files.user, check, &log);
        if (!error.empty())
            log.warning("settings: " + files.user.string() + ": " + error +
                      "; the file is left as it is and its settings are not used");
    }
    if (files.extra) {
        error = layFile(settings, *files.extra, check, &log);
        if (!error.empty()) {
            result.error = "settings: " + files.extra->string() + ": " + error;
            return result;
        }
    }
    result.settings = std::move(settings);
    return result;
}

}  // namespace tv
