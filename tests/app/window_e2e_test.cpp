// The real binary in window mode, on a private virtual display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/window_run.h"
#include "platform/window/window_options.h"
#include "render/xvfb_display.h"

using tvtest::ProcessResult;
using tvtest::WindowRun;

namespace {

// A camera over green ground with a red block, under a dark title panel.
const std::string kWindowScene = TORVIK_FIXTURES "/../app/fixtures/window_scene.json";

/// Share of pixels of one colour family in a top-to-bottom RGBA picture.
double share(const tvtest::PngImage& img, bool (*is)(const uint8_t*)) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) n += is(&img.rgba[i]);
    return static_cast<double>(n) / static_cast<double>(img.rgba.size() / 4);
}

}  // namespace

TEST_F(WindowRun, ScriptScreenshotAndTimedScreenshotShowTheScene) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    const std::string script = file("s.txt",
                                    "at 0.5 screenshot " + path("script.png") + "\n"
                                    "at 1 quit\n");
    const ProcessResult r = run({"--scene", kWindowScene, "--script", script, "--seconds", "20", "--screenshot-at",
                                 "0.2", path("timed.png"), "--dump", path("end.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A window run prints no headless account.
    EXPECT_EQ(r.out.find("headless run"), std::string::npos) << r.out;

    for (const char* name : {"script.png", "timed.png"}) {
        const tvtest::PngImage img = png(name);
        ASSERT_EQ(img.error, "") << name;
        // The window opens at the size of the shipped settings.
        EXPECT_EQ(img.width, 1280) << name;
        EXPECT_EQ(img.height, 720) << name;
        EXPECT_GT(share(img, [](const uint8_t* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; }), 0.3)
            << name << ": no ground";
        EXPECT_GT(share(img, [](const uint8_t* p) { return p[0] > p[1] + 80 && p[0] > p[2] + 80; }), 0.005)
            << name << ": no red block";
        EXPECT_GT(share(img, [](const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }), 0.001)
            << name << ": no title text";
    }
    // The script's quit ended the run, long before --seconds.
    EXPECT_LT(dump("end.json")["time"].get<double>(), 2.0);
    // Nothing about the window changed, so the player's settings file was not written.
    EXPECT_FALSE(std::filesystem::exists(userSettings()));
}

TEST_F(WindowRun, NoDisplayNamesTheWayOutAndEndsWithCode2) {
    env["DISPLAY"] = std::nullopt;
    const ProcessResult r = run({"--scene", kWindowScene, "--seconds", "1", "--dump", path("end.json")});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.signal, 0);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("xvfb-run -a"), std::string::npos) << r.err;
    // A run that never opened its window leaves no dump behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "end.json"));
}

TEST_F(WindowRun, AScreenshotThatCannotBeWrittenFailsTheRun) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    // A plain file where the folder should be: no folder can be made there.
    const std::string blocker = file("blocker", "not a folder");
    const ProcessResult r = run({"--scene", kWindowScene, "--seconds", "0.5", "--screenshot-at", "0.1", blocker + "/shot.png"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("screenshot failed"), std::string::npos) << r.err;
}

// A size remembered on a bigger screen opens inside this one (1280x720), not partly off it.
TEST_F(WindowRun, ARememberedSizeLargerThanTheDisplayIsCutToIt) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    std::filesystem::create_directories(userSettings().parent_path());
    tvtest::writeFile(userSettings(), R"({"window": {"width": 1600, "height": 600}})");
    const ProcessResult r = run({"--scene", "2", "--save", path("save.db"), "--seconds", "3", "--screenshot-at", "2",
                                 path("city.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const tvtest::PngImage img = png("city.png");
    ASSERT_EQ(img.error, "");
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 600) << "a height that fits stays";
}

TEST(WindowFit, ASizeIsCutToTheDisplaysUsableArea) {
    struct Case {
        int w, h, usableW, usableH, wantW, wantH;
    } cases[] = {
        {1600, 600, 1280, 720, 1280, 600},  // too wide
        {1280, 900, 1280, 690, 1280, 690},  // taller than the area under the panel
        {800, 600, 1920, 1080, 800, 600},   // fits
        {1600, 900, 0, 0, 1600, 900},       // no display known: nothing to cut to
        {1600, 900, 200, 100, 320, 240},    // a tiny display still gets the smallest window
    };
    for (const Case& c : cases) {
        const tv::WindowState s = tv::fitToDisplay({c.w, c.h, false}, c.usableW, c.usableH);
        EXPECT_EQ(s.width, c.wantW) << c.w << "x" << c.h << " on " << c.usableW << "x" << c.usableH;
        EXPECT_EQ(s.height, c.wantH) << c.w << "x" << c.h << " on " << c.usableW << "x" << c.usableH;
    }
}

// A link that cannot be opened says so on screen, not only in the log: the privacy policy of
// the shipped garage with an address no browser is handed.
TEST_F(WindowRun, ALinkThatCannotOpenIsToldOnScreen) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    std::filesystem::create_directories(userSettings().parent_path());
    tvtest::writeFile(userSettings(), R"({"services": {"privacyPolicyUrl": "not an address"}})");
    // A quiet street: no passing car or walker can change the pictures.
    const std::string script = file("s.txt", "at 0 call Population PopulationManager SetTrafficCars 0\n"
                                              "at 0 call Population PopulationManager SetPedestrians 0\n"
                                              "at 1 screenshot " + path("before.png") + "\n"
                                              "at 1.2 call Garage_controller Garage_controller button_privacy_policy\n"
                                              "at 1.6 screenshot " + path("after.png") + "\n"
                                              "at 2 quit\n");
    const ProcessResult r = run({"--scene", "2", "--save", path("save.db"), "--script", script, "--seconds", "20"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("privacy policy: could not open"), std::string::npos) << r.err;
    // The notice's words, light on a dark band, over the road where the city showed before.
    auto share = [&](const char* name, bool (*is)(const uint8_t*)) {
        const tvtest::PngImage img = png(name);
        EXPECT_EQ(img.error, "") << name;
        size_t n = 0, all = 0;
        for (int y = 505; y < 535 && y < img.height; ++y) {
            for (int x = 500; x < 780 && x < img.width; ++x, ++all) n += is(&img.rgba[(static_cast<size_t>(y) * img.width + x) * 4]);
        }
        return all ? static_cast<double>(n) / static_cast<double>(all) : 0.0;
    };
    const auto light = [](const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
    const auto dark = [](const uint8_t* p) { return p[0] < 40 && p[1] < 40 && p[2] < 50; };
    EXPECT_LT(share("before.png", light), 0.005);
    EXPECT_GT(share("after.png", light), 0.03) << "no words";
    EXPECT_GT(share("after.png", dark), 0.4) << "no band";
}
