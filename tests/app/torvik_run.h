#pragma once
// The real torvik binary run in a private home: its own config, data and save folders, the
// source tree's assets and a fixed language.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/process.h"
#include "support/test_support.h"

namespace tvtest {

#if defined(__SANITIZE_ADDRESS__)
/// How much slower than real time a window run's game clock may go: a sanitized build draws the
/// city at a fraction of the frame rate, and its game time falls behind the wall clock.
inline constexpr double kSlowClock = 3;
inline constexpr bool kSanitized = true;
#else
inline constexpr double kSlowClock = 1;
inline constexpr bool kSanitized = false;
#endif

/// Script lines that keep the city's population manager from making traffic and pedestrians:
/// for pictures and recordings that must not change with whoever passes by.
inline constexpr const char* kQuietStreet =
    "at 0 call Population PopulationManager SetTrafficCars 0\nat 0 call Population PopulationManager SetPedestrians 0\n";

/// The dumped object at a path, or null.
inline const nlohmann::json* dumpedObject(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path) return &o;
    }
    return nullptr;
}

/// The fields of a component class on a dumped object, or null.
inline const nlohmann::json* dumpedFields(const nlohmann::json& dump, const std::string& path, const std::string& cls) {
    const nlohmann::json* o = dumpedObject(dump, path);
    if (!o) return nullptr;
    for (const auto& c : (*o)["components"]) {
        if (c["class"] == cls) return &c["fields"];
    }
    return nullptr;
}

struct TorvikRun : ::testing::Test {
    TempDir dir;
    std::map<std::string, std::optional<std::string>> env;

    void SetUp() override {
        for (const char* d : {"home", "config", "data"}) std::filesystem::create_directories(dir / d);
        // Keep the player's own settings and save out of it, and fix the language.
        env = {{"HOME", (dir / "home").string()},
               {"XDG_CONFIG_HOME", (dir / "config").string()},
               {"XDG_DATA_HOME", (dir / "data").string()},
               {"TORVIK_ASSETS", TORVIK_ASSETS},
               {"LANG", "en_US.UTF-8"},
               // No test reaches the internet, and ads close by themselves.
               {"TORVIK_OFFLINE", "1"},
               {"LC_ALL", std::nullopt},
               {"LC_MESSAGES", std::nullopt}};
    }
    ProcessResult run(const std::vector<std::string>& args) { return runProcess(TORVIK_BINARY, args, env, dir.path()); }
    /// A headless run of the shipped city (scene 2) on a save of its own, playing `script`.
    ProcessResult playCity(const std::string& script, double seconds = 30) {
        return run({"--headless", "--scene", "2", "--save", path("save.db"), "--seconds", std::to_string(seconds), "--script",
                    file("city_script.txt", script)});
    }
    std::string file(const std::string& name, const std::string& text) {
        writeFile(dir / name, text);
        return (dir / name).string();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    nlohmann::json dump(const std::string& name) const { return nlohmann::json::parse(readFile(dir / name)); }
    std::filesystem::path defaultSave() const { return dir / "data" / "torvik" / "save.db"; }
    std::filesystem::path userSettings() const { return dir / "config" / "torvik" / "settings.json"; }
};

}  // namespace tvtest
