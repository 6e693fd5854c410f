// The shipped city's look as a player sees it in the window: a sky that deepens overhead above
// a warm beach, and downtown walls painted with windows.
#include <gtest/gtest.h>

#include <array>

#include "app/window_run.h"
#include "render/xvfb_display.h"

namespace {

struct Area {
    int x0, y0, x1, y1;  // in a 1280x720 picture, rows top to bottom
};

std::array<double, 3> mean(const tvtest::PngImage& p, Area a) {
    std::array<double, 3> s{};
    int n = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x, ++n)
            for (int k = 0; k < 3; ++k) s[k] += p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4 + k];
    for (double& v : s) v /= n;
    return s;
}

using CityLook = tvtest::WindowRun;

}  // namespace

TEST_F(CityLook, TheSkyDeepensOverheadAndDowntownWallsHaveWindows) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    // On the promenade looking out to sea, then on a downtown pavement looking up the street.
    const std::string script = "at 0.5 place tag:Player 1012 20.3 168 200\n"
                               "at 3.5 screenshot " + path("shore.png") + "\n"
                               "at 3.6 place tag:Player 1320 20.3 1120 0\n"
                               "at 6.5 screenshot " + path("downtown.png") + "\nat 6.6 quit\n";
    const tvtest::ProcessResult r = run({"--scene", "2", "--save", path("save.db"), "--script", file("look.txt", script), "--seconds", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const tvtest::PngImage shore = png("shore.png"), downtown = png("downtown.png");
    ASSERT_EQ(shore.error, "");
    ASSERT_EQ(downtown.error, "");
    ASSERT_EQ(shore.width, 1280);

    // Right of the hint panels a new player may see at the top of the screen.
    const auto high = mean(shore, {1020, 40, 1100, 70}), low = mean(shore, {1020, 225, 1100, 245});
    const auto sand = mean(shore, {850, 500, 950, 600});
    EXPECT_GT(high[2], high[0] + 60) << "the sky is blue";
    EXPECT_LT(high[0] + high[1], low[0] + low[1] - 20) << "the sky is deeper overhead than at the horizon";
    EXPECT_GT(sand[0], sand[2] + 40) << "the beach is sand";

    // A tower's wall on the right: dark panes between light frames, not one flat colour.
    int dark = 0, light = 0, n = 0;
    for (int y = 20; y < 200; ++y)
        for (int x = 880; x < 1140; ++x, ++n) {
            const size_t i = (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4;
            const int l = (downtown.rgba[i] + downtown.rgba[i + 1] + downtown.rgba[i + 2]) / 3;
            dark += l < 70;
            light += l > 120;
        }
    EXPECT_GT(dark, n / 20) << "window panes";
    EXPECT_GT(light, n / 20) << "the wall between them";
}
