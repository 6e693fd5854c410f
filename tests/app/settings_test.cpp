/*
 * Covers settings from the JSON tree up to the values the program starts with, and the language
 * taken from the environment. The first tests use a small tree to check reading by path and
 * merging a patch. The fixture then lays a user file and an optional extra file over the shipped
 * defaults: a bad user file is skipped with a warning, while a bad extra file fails the load. The
 * last tests change environment variables of the whole process and put the old values back before
 * they end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "app/app_config.h"
#include "support/engine_fixture.h"
#include "app/settings_loader.h"
#include "platform/base/log.h"
#include "platform/device/settings.h"
#include "platform/device/system_info.h"
#include "support/test_support.h"

using namespace tv;
using nlohmann::json;

namespace {

// Holds one value of each kind the tests read, plus keys containing "/" and "~", the two
// characters that a JSON pointer has to escape.
const json kBase = json::parse(R"({
  "name": "torvik", "count": 3, "ratio": 0.5, "on": true,
  "list": ["a", "b~/c"],
  "nested": {"url": "http://x", "deep": {"n": 1}},
  "a/b": {"~": 7}
})");

}  // namespace

TEST(Settings, ReadsByPath) {
    const Settings s(kBase);
    EXPECT_EQ(s.getString("/name"), "torvik");
    EXPECT_EQ(s.getString("name"), "torvik");  // the leading slash may be left out
    EXPECT_EQ(s.getInt("/count"), 3);
    EXPECT_EQ(s.getNumber("/ratio"), 0.5);
    // A whole number can be read as a number, but the reverse is refused: getInt on the ratio 0.5
    // gives the fallback further down.
    EXPECT_EQ(s.getNumber("/count"), 3.0);
    EXPECT_TRUE(s.getBool("/on"));
    EXPECT_EQ(s.getString("/list/1"), "b~/c");
    EXPECT_EQ(s.getStrings("/list"), (std::vector<std::string>{"a", "b~/c"}));
    EXPECT_EQ(s.getInt("/nested/deep/n"), 1);
    // In a JSON pointer ~1 stands for "/" and ~0 for "~", so this path goes to the key "a/b" and
    // then to the key "~".
    EXPECT_EQ(s.getInt("/a~1b/~0"), 7);  // pointer escapes

    // Missing, of another kind, or not addressable: the fallback.
    EXPECT_EQ(s.getString("/missing", "fb"), "fb");
    EXPECT_EQ(s.getInt("/ratio", -1), -1);
    EXPECT_EQ(s.getInt("/name", -1), -1);
    EXPECT_EQ(s.getString("/list/2", "fb"), "fb");
    EXPECT_EQ(s.getString("/list/x", "fb"), "fb");
    EXPECT_EQ(s.getString("/name/x", "fb"), "fb");
    EXPECT_FALSE(s.has("/nested/nope"));
    // 4294967296 is 2 to the power 32, one more than 32 bits can hold. Cutting it down to an int
    // would give 0, so the fallback is returned instead.
    EXPECT_EQ(Settings(json{{"big", 4294967296LL}}).getInt("/big", -1), -1);
}

// checkOverride only reports whether a patch fits, and merge applies it. The table therefore tests
// the check alone, with fresh settings for each row, and the merge is tried once afterwards.
TEST(Settings, OverrideKeepsKindsAndMergesDeep) {
    struct Case {
        const char* patch;
        const char* error;  // empty: fits
    };
    // A value already in the tree fixes the kind of its replacement, down to the elements of a
    // list. A key the tree lacks has nothing to be compared with and passes. Errors carry the full
    // path, so a wrong value deep in a file can be found.
    const Case cases[] = {
        {R"({"count": 4, "ratio": 2, "nested": {"url": "https://y"}})", ""},
        {R"({"list": ["z"], "brandNew": {"x": 1}})", ""},
        {R"({"count": 4.5})", ""},  // whether a number must be whole is for its reader
        {R"({"ratio": "fast"})", "'/ratio' must be a number, not a text"},
        {R"({"nested": {"deep": {"n": true}}})", "'/nested/deep/n' must be a number, not true or false"},
        {R"({"nested": "flat"})", "'/nested' must be an object, not a text"},
        {R"({"list": ["a", 2]})", "'/list/1' must be a text, not a number"},
        {R"({"name": null})", "'/name' must be a text, not null"},
        {R"([1, 2])", "the file must hold an object, not an array"},
    };
    for (const Case& c : cases) {
        const Settings s(kBase);
        EXPECT_EQ(s.checkOverride(json::parse(c.patch)), c.error) << c.patch;
    }

    Settings s(kBase);
    std::vector<std::string> newKeys;
    const json patch = json::parse(R"({"nested": {"url": "https://y", "extra": 1}, "list": ["z"]})");
    ASSERT_EQ(s.checkOverride(patch, &newKeys), "");
    // Only the added key is listed: url exists in the base and list is replaced, so neither is
    // new. The loader's warning about unknown settings needs this distinction.
    EXPECT_EQ(newKeys, (std::vector<std::string>{"/nested/extra"}));
    s.merge(patch);
    EXPECT_EQ(s.getString("/nested/url"), "https://y");
    EXPECT_EQ(s.getInt("/nested/deep/n"), 1);  // siblings stay
    EXPECT_EQ(s.getStrings("/list"), (std::vector<std::string>{"z"}));  // arrays are replaced whole
    EXPECT_EQ(s.getString("/name"), "torvik");
}

namespace {

// Loads the real shipped settings.json together with user and extra files written into a temporary
// folder, so the player's own configuration plays no part.
struct SettingsFilesFixture : ::testing::Test {
    tvtest::TempDir dir;
    Log log;
    std::filesystem::path assets = TORVIK_ASSETS;
    // Keeps the warnings that these tests provoke out of the console; they are still recorded and
    // can be read through lines().
    void SetUp() override { log.setEcho(false); }

    // A null pointer means that file is not written. The user path is passed on even then, as its
    // absence is normal, whereas the extra file is named only when there is one. Repeated calls
    // overwrite user.json, which lets a test loop over many texts.
    SettingsLoadResult load(const std::string* user, const std::string* extra) {
        SettingsFiles files{assets / "settings.json", dir / "user.json", std::nullopt};
        if (user) tvtest::writeFile(files.user, *user);
        if (extra) {
            files.extra = dir / "extra.json";
            tvtest::writeFile(*files.extra, *extra);
        }
        // The loader gets readAppConfig as its check, so values of the right kind but out of range
        // count as errors too. The config itself is dropped and only the message matters; an empty
        // one means the settings are usable.
        return loadSettings(files, log, [&](const Settings& s) {
            std::string e;
            readAppConfig(s, assets, e);
            return e;
        });
    }
};

}  // namespace

TEST_F(SettingsFilesFixture, ShippedDefaultsAreUsable) {
    SettingsLoadResult r = load(nullptr, nullptr);
    ASSERT_TRUE(r.settings) << r.error;
    std::string error;
    const auto config = readAppConfig(*r.settings, assets, error);
    ASSERT_TRUE(config) << error;
    // Asserted because scenes[2] is read next.
    ASSERT_EQ(config->scenes.size(), 3u);
    EXPECT_EQ(config->scenes[2], assets / "scenes/city.json");
    EXPECT_FLOAT_EQ(config->frameTime, 1.0f / 60);
    EXPECT_EQ(config->seconds, 30);
    EXPECT_EQ(config->flushInterval.count(), 20);
    EXPECT_FALSE(config->applicationId.empty());
    EXPECT_EQ(config->window.width, 1280);
    EXPECT_EQ(config->window.height, 720);
    EXPECT_FALSE(config->window.fullscreen);
    EXPECT_TRUE(config->vsync);
    EXPECT_EQ(config->logLevel, LogLevel::Warning);
    EXPECT_EQ(config->bindings["keys"]["Jump"], nlohmann::json::array({"Space"}));
    for (const char* key : {"/services/privacyPolicyUrl", "/services/developerPageUrl",
                            "/services/connectionCheckUrl", "/services/geolocation/2", "/ads/orbi/gameId"})
        EXPECT_FALSE(r.settings->getString(key).empty()) << key;
    // With no user file present nothing may be logged: a missing file is not worth a warning.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsFilesFixture, UserAndExtraFilesOverride) {
    const std::string user = R"({"startScene": 2, "services": {"privacyPolicyUrl": "https://user"},
                                 // comments are allowed in hand-written files
                                 "headless": {"seconds": 12.5}})";
    // Laid over the user file: startScene goes from the user's 2 to 1, while the user's headless
    // seconds stay because this text does not mention them.
    const std::string extra = R"({"startScene": 1, "store": {"flushIntervalMs": 5}, "typo": 1})";
    SettingsLoadResult r = load(&user, &extra);
    ASSERT_TRUE(r.settings) << r.error;
    EXPECT_EQ(r.settings->getInt("/startScene"), 1);
    EXPECT_EQ(r.settings->getNumber("/headless/seconds"), 12.5);  // a fraction over a whole default
    EXPECT_EQ(r.settings->getInt("/store/flushIntervalMs"), 5);
    EXPECT_EQ(r.settings->getString("/services/privacyPolicyUrl"), "https://user");
    // The user file changed a single key inside services, and its neighbour still has the shipped
    // value.
    EXPECT_FALSE(r.settings->getString("/services/developerPageUrl").empty());
    // An unknown key is only warned about; the load has succeeded with the file's other values in
    // force.
    EXPECT_TRUE(tvtest::logMentions(log, "'/typo' is not a known setting"));
}

TEST_F(SettingsFilesFixture, BrokenUserFileIsLoggedLeftAloneAndSkipped) {
    // The rows fail at different stages: text that is not JSON or is nested too deeply, values of
    // the wrong kind, and values of the right kind that the config reader refuses. With three
    // shipped scenes a startScene of 7 is out of 0 to 2. In the row of a million brackets 32
    // levels are allowed, so the bracket at column 33 is the one reported.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"startScene": )", "is not valid JSON"},
        {R"({"startScene": "menu"})", "'/startScene' must be a number"},
        {R"({"startScene": 1.5})", "'/startScene' must be a scene index"},
        {R"({"startScene": 7})", "'/startScene' must be a scene index from 0 to 2"},
        {R"({"headless": {"frameTime": 0.5}})", "'/headless/frameTime' must be a number of seconds from 0.0001 to 0.1"},
        // Above 0 as a double, 0 as the float the loop runs on.
        {R"({"headless": {"frameTime": 1e-50}})", "'/headless/frameTime' must be a number of seconds from 0.0001"},
        {R"({"headless": {"frameTime": 1e300}})", "'/headless/frameTime'"},
        {R"({"headless": {"frameTime": 1e999}})", "a number too large at line 1, column 28: 1e999"},
        {R"({"headless": {"seconds": -1e999}})", "a number too large at line 1, column 26: -1e999"},
        {std::string(1'000'000, '[') , "nesting deeper than 32 levels at line 1, column 33"},
        {R"({"log": {"level": "loud"}})", "'/log/level' must be \"info\", \"warning\" or \"error\""},
        {R"({"store": {"flushIntervalMs": 0}})", "'/store/flushIntervalMs'"},
        {R"({"scenes": []})", "'/scenes'"},
        {R"({"window": {"width": 100}})", "'/window/width' must be a whole number of screen points from 320"},
        {R"({"window": {"height": 720.5}})", "'/window/height'"},
        {R"({"window": {"fullscreen": 1}})", "'/window/fullscreen' must be true or false"},
        {R"({"bindings": {"keys": {"Jump": [""]}}})", "'/bindings': bindings.keys.Jump"},
        {R"({"bindings": {"controllerDeadZone": 2}})", "bindings.controllerDeadZone"},
        {R"("just text")", "must hold an object"},
    };
    for (const auto& [text, what] : cases) {
        // The log is shared by all rows, so it is emptied first; the count of one line below then
        // belongs to this row alone.
        log.clear();
        SettingsLoadResult r = load(&text, nullptr);
        ASSERT_TRUE(r.settings) << text;
        // The shipped default is back: one bad value drops the user file as a whole, and the load
        // still succeeds.
        EXPECT_EQ(r.settings->getInt("/startScene"), 0) << text;
        ASSERT_EQ(log.lines().size(), 1u) << text;
        const std::string line = log.lines()[0].text;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        // The warning has to name the file, so the player knows which one to correct.
        EXPECT_NE(line.find((dir / "user.json").string()), std::string::npos) << line;
        EXPECT_NE(line.find(what), std::string::npos) << line;
        // The player's text must stay as it was, so that a slip of the pen does not cost them the
        // rest of their settings.
        EXPECT_EQ(tvtest::readFile(dir / "user.json"), text);
    }
}

TEST_F(SettingsFilesFixture, BrokenExtraFileFailsTheLoad) {
    const std::string good = R"({"startScene": 1})";
    // The trailing comma makes this invalid JSON; comments are the only extension the files are
    // shown to allow.
    const std::string broken = R"({"startScene": 1,})";
    SettingsLoadResult r = load(&good, &broken);
    // The sound user file does not rescue the load: an extra file that cannot be used is an error
    // and not something to skip.
    EXPECT_FALSE(r.settings);
    EXPECT_NE(r.error.find((dir / "extra.json").string()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("line 1"), std::string::npos) << r.error;

    // Files that are not settings at all are refused at once, without reading them.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    tvtest::writeFile(dir / "overflow.json", R"({"headless": {"frameTime": 1e999}})");
    tvtest::writeFile(dir / "deep.json", std::string(1'000'000, '['));
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {dir / "absent.json", "absent.json: no such file"},
        {dir / "fifo", "fifo: is not a regular file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {dir.path(), ": is a folder, not a file"},
        {dir / "overflow.json", "overflow.json: a number too large at line 1, column 28"},
        {dir / "deep.json", "deep.json: nesting deeper than 32 levels"},
    };
    for (const auto& [extra, what] : cases) {
        // The check passed here accepts everything, so a failure can only come from finding,
        // reading or parsing the file. none.json does not exist, which leaves the extra file as
        // the only one at fault.
        r = loadSettings({assets / "settings.json", dir / "none.json", extra}, log,
                         [](const Settings&) { return std::string(); });
        EXPECT_FALSE(r.settings) << extra;
        EXPECT_NE(r.error.find(what), std::string::npos) << r.error;
    }
    // The same as the player's own file: skipped with a warning.
    log.clear();
    r = loadSettings({assets / "settings.json", dir / "fifo", std::nullopt}, log,
                     [](const Settings&) { return std::string(); });
    EXPECT_TRUE(r.settings);
    EXPECT_TRUE(tvtest::logMentions(log, "fifo: is not a regular file"));
}

TEST(SettingsPaths, UserFileFollowsXdg) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the text getenv points to may be changed or released by the setenv
    // calls below.
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(defaultUserSettingsPath(), std::filesystem::path("/cfg/torvik/settings.json"));
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    // The home folder differs between machines, so only the file name and the part below it are
    // compared.
    EXPECT_EQ(defaultUserSettingsPath().filename(), "settings.json");
    EXPECT_NE(defaultUserSettingsPath().string().find("/.config/torvik/"), std::string::npos);
    // A variable that was not set is removed again rather than set to an empty text, so later
    // tests in this process find what was there before.
    if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

TEST(SystemInfo, LanguageOfLocale) {
    // A code is accepted when exactly two letters stand before the end or before "_", "." or "@",
    // and it comes back in lower case: "EN" gives "en". "rus_RU" has three letters and "r1" a
    // digit, so both give an empty text, as do the C and POSIX locales.
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU.UTF-8", "ru"}, {"uk_UA", "uk"}, {"EN", "en"}, {"be@latin", "be"}, {"ro.UTF-8", "ro"},
        {"C", ""}, {"POSIX", ""}, {"", ""}, {"C.UTF-8", ""}, {"russian", ""}, {"r1", ""}, {"rus_RU", ""},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(SystemInfo::languageOfLocale(locale), code) << locale;
}

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, even if it names no
// language. With LC_ALL=C the Russian LANG is not consulted and the result falls back to "en".
TEST(SystemInfo, LanguageFromEnvironmentInLibcOrder) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* code;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", "ru"},
        {nullptr, "uk_UA.UTF-8", "ru_RU.UTF-8", "uk"},
        {"be_BY", "uk_UA", "ru_RU", "be"},
        {"C", nullptr, "ru_RU.UTF-8", "en"},  // LC_ALL=C wins
        {"", nullptr, "ro_RO", "ro"},         // empty counts as unset
        {nullptr, nullptr, nullptr, "en"},
    };
    // The order here must match that of the values array below, since one index serves both.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        // Kept apart from the text, since an unset variable and an empty one would both be saved
        // as "".
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
    }
    for (const Case& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            // A null in the table removes the variable, so nothing from the previous row or from
            // the developer's shell leaks into this one.
            if (values[i]) setenv(names[i], values[i], 1);
            else unsetenv(names[i]);
        }
        EXPECT_EQ(SystemInfo::languageFromEnvironment(), c.code) << (c.lang ? c.lang : "-");
    }
    // Reached after failed rows as well, because the checks in the loop are EXPECTs and do not
    // leave the test early.
    for (int i = 0; i < 3; ++i) {
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
        else unsetenv(names[i]);
    }
}
