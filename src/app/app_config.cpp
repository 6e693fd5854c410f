/*
 * Turns the merged settings into one checked AppConfig, or into a message about the first key that
 * is missing or out of range. readAppConfig runs a chain of small readers over one shared
 * AppConfig; a reader fills its own fields and returns an empty text when they are good. The first
 * message stops the chain, and the partly filled config is dropped. The scene list has to be read
 * before the start scene, whose upper limit is the length of that list. The frame time check and
 * its range text also serve --dt, so the command line and the settings accept the same range.
 */
#include "app/app_config.h"

#include <charconv>

#include "app/number_text.h"
#include "platform/device/settings.h"
#include "platform/input/input_bindings.h"
#include "platform/loop/engine.h"

namespace tv {

namespace {

// Each reader says what is wrong with its key, or nothing.
std::string readScenes(const Settings& s, const std::filesystem::path& assets, AppConfig& c) {
    const nlohmann::json* list = s.find("/scenes");
    if (!list || !list->is_array() || list->empty()) return "'/scenes' must be a non-empty array of scene files";
    for (const auto& e : *list) {
        if (!e.is_string() || e.get<std::string>().empty()) return "'/scenes' must hold scene file names only";
        std::filesystem::path p = e.get<std::string>();
        // The file is not opened here, so a name that leads nowhere passes and fails only when
        // that scene is loaded.
        c.scenes.push_back(p.is_absolute() ? p : assets / p);
    }
    return "";
}

std::string readStartScene(const Settings& s, AppConfig& c) {
    // readScenes has already refused an empty list, so last is 0 or more: three scenes give 2.
    const int last = static_cast<int>(c.scenes.size()) - 1;
    const nlohmann::json* j = s.find("/startScene");
    // The fallback -1 is itself out of range, so a value getInt cannot supply ends in the message
    // below.
    c.startScene = s.getInt("/startScene", -1);
    if (!j || c.startScene < 0 || c.startScene > last)
        return "'/startScene' must be a scene index from 0 to " + std::to_string(last);
    return "";
}

std::string readHeadless(const Settings& s, AppConfig& c) {
    const double dt = s.getNumber("/headless/frameTime", -1);
    // The -1 fallback lies below the shortest frame time, so a missing number is refused by the
    // same test as a bad one.
    if (!usableFrameTime(dt)) return "'/headless/frameTime' must be a number of seconds " + frameTimeRange();
    c.frameTime = static_cast<float>(dt);
    c.seconds = s.getNumber("/headless/seconds", -1);
    if (c.seconds < 0) return "'/headless/seconds' must be a number of seconds, 0 or more";
    return "";
}

std::string readStore(const Settings& s, AppConfig& c) {
    const int ms = s.getInt("/store/flushIntervalMs", 0);
    // The fallback 0 is just under the lowest accepted value, so a missing key needs no test of
    // its own.
    if (ms < 1 || ms > 50) return "'/store/flushIntervalMs' must be a whole number of milliseconds from 1 to 50";
    c.flushInterval = std::chrono::milliseconds(ms);
    return "";
}

std::string readApplicationId(const Settings& s, AppConfig& c) {
    c.applicationId = s.getString("/applicationId");
    if (c.applicationId.empty()) return "'/applicationId' must be a non-empty text";
    return "";
}

// The JSON type is tested besides the range, so 1280.0 or "1280" is refused although it looks like
// a size. `out` is written before the checks and holds a usable side only when the returned text
// is empty.
std::string readWindowSide(const Settings& s, const char* key, int least, int& out) {
    const nlohmann::json* j = s.find(key);
    out = s.getInt(key, 0);
    if (!j || !j->is_number_integer() || out < least || out > kMaxWindowSide)
        return std::string("'") + key + "' must be a whole number of screen points from " + std::to_string(least) +
               " to " + std::to_string(kMaxWindowSide);
    return "";
}

std::string readWindow(const Settings& s, AppConfig& c) {
    std::string e = readWindowSide(s, "/window/width", kMinWindowWidth, c.window.width);
    if (e.empty()) e = readWindowSide(s, "/window/height", kMinWindowHeight, c.window.height);
    if (!e.empty()) return e;
    for (const char* key : {"/window/fullscreen", "/window/vsync"}) {
        // getBool gives a plain bool, which could not tell a missing key or a wrong type from
        // false, so the JSON itself is looked at first.
        const nlohmann::json* j = s.find(key);
        if (!j || !j->is_boolean()) return std::string("'") + key + "' must be true or false";
    }
    c.window.fullscreen = s.getBool("/window/fullscreen");
    c.vsync = s.getBool("/window/vsync");
    return "";
}

// Checked here rather than when the window opens, so that the message names the file.
std::string readBindings(const Settings& s, AppConfig& c) {
    const nlohmann::json* j = s.find("/bindings");
    // A trial run: the bindings are applied to a throwaway set of defaults just to find errors.
    // The config keeps the JSON, not the merged result, and it has to be applied again where it is
    // used.
    InputBindings check = InputBindings::defaults();
    std::string error;
    if (!j || !check.apply(*j, &error)) return "'/bindings': " + (j ? error : "missing");
    c.bindings = *j;
    return "";
}

std::string readLogLevel(const Settings& s, AppConfig& c) {
    const std::string level = s.getString("/log/level");
    for (const LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        // The text must equal a level's name exactly; no letter case or blanks are evened out.
        if (level == logLevelName(l)) {
            c.logLevel = l;
            return "";
        }
    }
    return "'/log/level' must be \"info\", \"warning\" or \"error\"";
}

}  // namespace

// The upper end is the default of EngineDef, which runApp leaves unchanged for its engine. NaN
// fails both comparisons and is refused.
bool usableFrameTime(double seconds) { return seconds >= kMinFrameTime && seconds <= EngineDef{}.maxDeltaTime; }

std::string frameTimeRange() {
    // Fixed notation: "0.0001" rather than the shortest form's "1e-04".
    auto fixed = [](float v) {
        char buffer[32];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
        // to_chars writes no closing null, so the text has to end at r.ptr.
        return std::string(buffer, r.ptr);
    };
    return "from " + fixed(kMinFrameTime) + " to " + fixed(EngineDef{}.maxDeltaTime);
}

// `error` is overwritten even on success, when it ends up empty. The settings check in runApp
// relies on that: it returns this text as its verdict.
std::optional<AppConfig> readAppConfig(const Settings& settings, const std::filesystem::path& assets,
                                       std::string& error) {
    AppConfig c;
    error = readScenes(settings, assets, c);
    if (error.empty()) error = readStartScene(settings, c);
    if (error.empty()) error = readHeadless(settings, c);
    if (error.empty()) error = readStore(settings, c);
    if (error.empty()) error = readApplicationId(settings, c);
    if (error.empty()) error = readWindow(settings, c);
    if (error.empty()) error = readBindings(settings, c);
    if (error.empty()) error = readLogLevel(settings, c);
    if (!error.empty()) return std::nullopt;
    return c;
}

}  // namespace tv
