// The simulated advertisements in the window, as a player meets them: a rewarded video fills the
// screen, marked as simulated, while the game stands still, and pays when it has run to its end.
#include <gtest/gtest.h>

#include <array>

#include "app/window_run.h"
#include "render/xvfb_display.h"

namespace {

struct AdsWindow : tvtest::WindowRun {};

TEST_F(AdsWindow, ARewardedVideoHoldsTheGameStillAndPaysAtItsEnd) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    // The window shows ads here; every address leads nowhere on loopback, and the primary network
    // fills no interstitial, so only the rewarded video is seen. The later presses find the
    // video loaded on a slow machine too; once it has paid, its countdown ignores them.
    env["TORVIK_OFFLINE"] = std::nullopt;
    const nlohmann::json settings = {
        {"services",
         {{"geolocation", {"http://127.0.0.1:9/json", "http://127.0.0.1:9/", "http://127.0.0.1:9/api/json"}},
          {"connectionCheckUrl", "http://127.0.0.1:9/"}}},
        {"ads", {{"simulated", {{"global", {{"fill", false}}}, {"regional", {{"interstitialFill", false}}}}}}}};
    const tvtest::ProcessResult r =
        run({"--scene", "2", "--save", path("save.db"), "--settings", file("ads.json", settings.dump()), "--script",
             file("ads.txt", "at 1 call Advertising reclam_controller First_Load_Rewarded_AD\n"
                             "at 2 call Advertising reclam_controller ShowRewardedAD\n"
                             "at 3 call Advertising reclam_controller ShowRewardedAD\n"
                             "at 4 call Advertising reclam_controller ShowRewardedAD\n"),
             "--screenshot-at", "9", path("video.png"), "--seconds", "30", "--dump", path("end.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const tvtest::PngImage shot = png("video.png");
    ASSERT_EQ(shot.error, "");
    // The yellow "simulated advertisement" badge at the top left, over a dark full screen.
    const auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2]};
    };
    const auto badge = at(shot.width * 30 / 1280, shot.height * 40 / 720);
    EXPECT_GT(badge[0], 200);
    EXPECT_GT(badge[1], 160);
    EXPECT_LT(badge[2], 120);
    const auto corner = at(shot.width - 5, shot.height - 5);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 150);
    const nlohmann::json end = dump("end.json");
    EXPECT_EQ(end["store"]["moneys_save"]["value"], 400);
    // Fifteen seconds of video stood the game still: its clock is that much behind the run.
    EXPECT_LT(end["time"].get<double>(), 30 - 13);
}

}  // namespace
