#include "app/user_settings_writer.h"

#include "app/file_io.h"
#include "platform/base/json_text.h"
#include "platform/base/log.h"

namespace tv {

namespace {

// ordered_json keeps the player's keys in the order they wrote them.
void mergeInto(nlohmann::ordered_json& base, const nlohmann::json& patch) {
    if (!base.is_object() || !patch.is_object()) {
        base = patch;
        return;
    }
    for (const auto& [key, value] : patch.items()) mergeInto(base[key], value);
}

}  // namespace

UserSettingsWriter::UserSettingsWriter(std::filesystem::path file, Settings defaults, SettingsCheck check, Log& log)
    : file_(std::move(file)), defaults_(std::move(defaults)), check_(std::move(check)), log_(log) {}

/// The file's content when it may be rewritten, else what is wrong with it.
std::string UserSettingsWriter::readCurrent(const std::filesystem::path& file, nlohmann::ordered_json& out) const {
    std::string text, error;
    if (!readTextFile(file, text, error)) return error;
    nlohmann::json patch;
    error = parseSettingsText(text, patch);
    if (!error.empty()) return error;
    error = checkSettingsPatch(defaults_, patch, check_);
    if (!error.empty()) return error;
    // The JSON library cannot write comments back; rather than drop the player's notes, the
    // file stays as it is.
    if (parseJsonText(text, out, {.maxDepth = kMaxSettingsDepth})) return "holds comments, which rewriting it would lose";
    return "";
}

bool UserSettingsWriter::merge(const nlohmann::json& patch) {
    std::error_code ec;
    // A settings file kept elsewhere and linked here stays a link: the write goes to its target.
    std::filesystem::path file = file_;
    if (std::filesystem::is_symlink(file, ec)) {
        file = std::filesystem::canonical(file, ec);
        if (ec) {
            log_.error("settings: " + file_.string() + " links to a file that does not exist; nothing is saved");
            return false;
        }
    }
    nlohmann::ordered_json content = nlohmann::ordered_json::object();
    auto mode = std::filesystem::perms(0644);
    if (std::filesystem::exists(file, ec)) {
        const std::string problem = readCurrent(file, content);
        if (!problem.empty()) {
            std::string keys;
            for (const auto& [key, value] : patch.items()) keys += (keys.empty() ? "'/" : ", '/") + key + "'";
            log_.error("settings: " + file.string() + ": " + problem + "; the file is left as it is and " + keys +
                       " is not saved");
            return false;
        }
        // A player who made the file private keeps it private.
        const std::filesystem::file_status st = std::filesystem::status(file, ec);
        if (!ec) mode = st.permissions();
    } else if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            log_.error("settings: cannot make the folder " + file.parent_path().string() + ": " + ec.message());
            return false;
        }
    }
    mergeInto(content, patch);
    std::string error;
    if (!writeFileAtomically(file, content.dump(2) + "\n", error, mode)) {
        log_.error("settings: " + error);
        return false;
    }
    return true;
}

}  // namespace tv
