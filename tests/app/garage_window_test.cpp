// The shipped garage in the window, as a player sees it: on each tuning tab, changing what the tab
// tunes changes the picture above the tuning strip, so the part is in view while it is chosen.
#include <gtest/gtest.h>

#include "app/window_run.h"
#include "platform/store/save_store.h"
#include "render/xvfb_display.h"

namespace {

struct GarageWindow : tvtest::WindowRun {
    /// A run of the city from a save holding `keys`, in the garage's tuning screen, with a
    /// screenshot of each named tab.
    void shoot(const std::string& name, const std::map<std::string, int>& keys, const std::vector<std::string>& tabs) {
        const std::string save = path(name + ".db");
        {
            auto store = tv::SaveStore::open({save});
            for (const auto& [key, value] : keys) store->SetInt(key, value);
            store->close();
        }
        std::string script = "at 0.5 call Garage_controller Garage_controller button_garage_enter\n"
                             "at 0.6 call Garage_controller Garage_controller button_tuning_enter\n";
        double t = 1.8;  // after the fade from black
        for (const std::string& tab : tabs) {
            script += "at " + std::to_string(t) + " call Garage_controller Upgrade_tuning button_select_menu_" + tab + "\n";
            script += "at " + std::to_string(t + 0.2) + " screenshot " + path(name + "_" + tab + ".png") + "\n";
            t += 0.4;
        }
        script += "at " + std::to_string(t) + " quit\n";
        const tvtest::ProcessResult r =
            run({"--scene", "2", "--save", save, "--script", file(name + ".txt", script), "--seconds", "30"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
};

struct Change {
    int pixels = 0;     ///< Pixels that changed clearly.
    double darker = 0;  ///< Mean fall of brightness over them.
};

// Between the header (the top 136 of 1080) and the tuning tabs (the bottom 456): what the
// interface leaves to the car.
Change changeAboveTheStrip(const tvtest::PngImage& a, const tvtest::PngImage& b) {
    Change c;
    const int top = a.height * 140 / 1080, bottom = a.height * (1080 - 460) / 1080;
    double fall = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4;
            int diff = 0, sumA = 0, sumB = 0;
            for (int k = 0; k < 3; ++k) {
                diff += std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
                sumA += a.rgba[i + k];
                sumB += b.rgba[i + k];
            }
            if (diff < 45) continue;
            ++c.pixels;
            fall += (sumA - sumB) / 3.0;
        }
    if (c.pixels) c.darker = fall / c.pixels;
    return c;
}

}  // namespace

TEST_F(GarageWindow, WhatEachTabTunesShowsAboveTheTuningStrip) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    const std::vector<std::string> tabs = {"changewheels", "changetinted", "changesuspens", "changespoiler"};
    shoot("stock", {}, tabs);
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        std::string tab;
        std::map<std::string, int> save;  // the tab's part changed, everything else stock
    };
    const Case cases[] = {
        {"changewheels", {{"my_wheels_save", 4}, {"wheel4_purchased_save", 1}, {"unlock_wheel4_save", 1}}},
        {"changetinted", {{"my_tinted_save", 3}}},
        {"changesuspens", {{"my_suspension_save", 3}}},
        {"changespoiler", {{"my_spoiler_save", 4}, {"spoiler3_purchased_save", 1}, {"unlock_spoiler3_save", 1}}},
    };
    for (const Case& c : cases) {
        shoot(c.tab, c.save, {c.tab});
        ASSERT_FALSE(HasFatalFailure());
        const tvtest::PngImage before = png("stock_" + c.tab + ".png"), after = png(c.tab + "_" + c.tab + ".png");
        ASSERT_EQ(before.error, "") << c.tab;
        ASSERT_EQ(after.error, "") << c.tab;
        ASSERT_EQ(before.width, after.width);
        ASSERT_EQ(before.height, after.height);
        const Change change = changeAboveTheStrip(before, after);
        // Parts seen large: a wing at the least is some 5000 pixels of a 1280x720 window; a wheel
        // set changes the rims inside the same tyres, some 2500.
        EXPECT_GT(change.pixels, c.tab == "changewheels" ? 1800 : 4000) << c.tab << ": the change does not show above the strip";
        if (c.tab == "changetinted") {
            EXPECT_GT(change.darker, 20) << "the darkest tint darkens the windows";
        }
    }
}
