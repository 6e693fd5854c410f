/*
 * Merges a window patch into a settings file inside a temporary folder and checks both what ends
 * up on disk and what is logged. The fixture builds each writer from the shipped settings and
 * hands it a check that reads settings as an app config and returns the error text. Tests with an
 * existing file put it in place first, merge, then read the file back as text or JSON. The last
 * test drives the same writer through a window state saver, which decides when a merge is due.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/app_config.h"
#include "app/settings_loader.h"
#include "app/user_settings_writer.h"
#include "app/window_state_saver.h"
#include "platform/base/log.h"
#include "support/test_support.h"

using namespace tv;
using nlohmann::json;

namespace {

// Patches only part of "window": keys of that section missing here, such as vsync, must survive a
// merge.
const json kWindowPatch = {{"window", {{"width", 1024}, {"height", 600}, {"fullscreen", true}}}};

struct UserFile : ::testing::Test {
    tvtest::TempDir dir;
    Log log;
    std::filesystem::path assets = TORVIK_ASSETS;
    // Two folders deep and absent at the start, so a test that writes the file by hand has to
    // create the parent folder first. It is built from dir and must stay declared after it.
    std::filesystem::path file = dir / "config" / "torvik" / "settings.json";

    // Keeps expected errors off the terminal; the log still stores them for the tests to read.
    void SetUp() override { log.setEcho(false); }
    UserSettingsWriter writer(const std::filesystem::path& target) {
        Settings defaults(json::parse(tvtest::readFile(assets / "settings.json")));
        // The check captures the fixture, so a writer must not outlive its test. The config that
        // was read is dropped, as only the error text counts.
        return UserSettingsWriter(target, defaults, [this](const Settings& s) {
            std::string e;
            readAppConfig(s, assets, e);
            return e;
        }, log);
    }
    UserSettingsWriter writer() { return writer(file); }
};

}  // namespace

TEST_F(UserFile, MissingFileIsCreatedWithItsFolder) {
    ASSERT_TRUE(writer().merge(kWindowPatch));
    EXPECT_EQ(json::parse(tvtest::readFile(file)), kWindowPatch);
}

TEST_F(UserFile, MergeKeepsThePlayersKeysTheirOrderAndTheFileMode) {
    std::filesystem::create_directories(file.parent_path());
    tvtest::writeFile(file, R"({"startScene": 1, "window": {"vsync": false, "width": 800},
                               "services": {"privacyPolicyUrl": "https://mine"}, "myNote": "keep"})");
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(writer().merge(kWindowPatch));
    const std::string text = tvtest::readFile(file);
    const json j = json::parse(text);
    EXPECT_EQ(j, json::parse(R"({"startScene": 1, "window": {"vsync": false, "width": 1024, "height": 600,
                                 "fullscreen": true}, "services": {"privacyPolicyUrl": "https://mine"},
                                 "myNote": "keep"})"));
    // The JSON comparison above ignores key order, so order is checked in the raw text. Sorted
    // keys would put myNote first and startScene last, and fail here.
    EXPECT_LT(text.find("startScene"), text.find("services"));
    EXPECT_LT(text.find("services"), text.find("myNote"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing is left next to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST_F(UserFile, ALinkedFileIsWrittenThroughItsLink) {
    const auto real = dir / "dotfiles" / "torvik.json";
    std::filesystem::create_directories(real.parent_path());
    std::filesystem::create_directories(file.parent_path());
    tvtest::writeFile(real, R"({"startScene": 2})");
    std::filesystem::create_symlink(real, file);
    ASSERT_TRUE(writer().merge(kWindowPatch));
    // Replacing the link with a regular file would give the right content at this path but cut it
    // off from the real file, so the link itself is checked before its target.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(json::parse(tvtest::readFile(real))["startScene"], 2);
    EXPECT_EQ(json::parse(tvtest::readFile(real))["window"]["width"], 1024);
}

TEST_F(UserFile, ABrokenFileIsNeverTouched) {
    // Each pair is the file's text and the start of the complaint expected right after its path.
    // Some texts fail to parse; others, like startScene 9, are valid JSON with a value that is
    // refused.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"window": {"width": )", "is not valid JSON"},
        {R"({"window": 5})", "'/window' must be an object"},
        {R"({"startScene": 9})", "'/startScene'"},
        {R"(["window"])", "the file must hold an object"},
        {"{\"startScene\": 1 // the menu\n}", "holds comments"},
        {R"({"headless": {"frameTime": 1e999}})", "a number too large at line 1, column 28"},
        {R"({"headless": {"frameTime": 1e-50}})", "'/headless/frameTime'"},
        {std::string(100'000, '[') + "1", "nesting deeper than 32 levels"},
    };
    std::filesystem::create_directories(file.parent_path());
    for (const auto& [text, what] : cases) {
        // The log is shared by all cases, so it is emptied to make the count of one line below
        // belong to this case.
        log.clear();
        tvtest::writeFile(file, text);
        EXPECT_FALSE(writer().merge(kWindowPatch)) << text;
        EXPECT_EQ(tvtest::readFile(file), text);
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find(file.string() + ": " + what), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find("left as it is and '/window' is not saved"), std::string::npos)
            << log.lines()[0].text;
    }
    // A folder where the file should be is no file to write either.
    std::filesystem::remove(file);
    // A non-empty text cannot be compared here, so the test checks that the folder is still a
    // folder.
    std::filesystem::create_directories(file);
    EXPECT_FALSE(writer().merge(kWindowPatch));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(UserFile, WindowStateIsSavedOnlyWhenThePlayerChangesIt) {
    const WindowState opened{1280, 720, false};
    WindowStateSaver saver(writer(), opened);
    // Reporting the opening state again is no change, so not even the file's folder needs to
    // appear.
    saver.changed(opened);
    EXPECT_FALSE(std::filesystem::exists(file));

    saver.changed({1000, 700, false});
    EXPECT_EQ(json::parse(tvtest::readFile(file))["window"],
              (json{{"width", 1000}, {"height", 700}, {"fullscreen", false}}));
    saver.changed({1000, 700, true});
    EXPECT_EQ(json::parse(tvtest::readFile(file))["window"]["fullscreen"], true);

    // Once the file turns out broken it is reported once, not on every step of a resize.
    tvtest::writeFile(file, "{broken");
    // Each width differs from the one before, so each call is a real change. The log was never
    // cleared in this test, so the single line also shows that the earlier saves logged nothing.
    for (int w : {900, 901, 902}) saver.changed({w, 700, true});
    EXPECT_EQ(tvtest::readFile(file), "{broken");
    EXPECT_EQ(log.lines().size(), 1u);
}
