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

namespace {

// A script line pair that taps a key: down at `t`, up a tenth later.
std::string tapAt(double t, const std::string& key) {
    return "at " + std::to_string(t) + " key " + key + " down\nat " + std::to_string(t + 0.1) + " key " + key + " up\n";
}

}  // namespace

TEST_F(GarageWindow, TheKeyboardAloneWalksEveryGarageScreenAndBackToTheCity) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    // Each step: the keys, then a dump once the screen's fade is over.
    struct Step {
        std::vector<std::string> keys;
        const char* dump;
        std::vector<const char*> open;  // GarageCanvas children shown, "" for none (the city)
    };
    const std::vector<Step> steps = {
        {{"Garage"}, "main", {"ui_mainpanel"}},
        {{"MenuPress"}, "upgrades", {"ui_upgradepanel"}},  // the main screen opens on upgrades
        {{"MenuDown", "MenuDown", "MenuPress"}, "tuning", {"ui_tuningpanel"}},
        {{"MenuRight", "MenuPress"}, "colour", {"ui_tuningpanel", "ui_tuningpanel/Panel_colorpanels"}},
        {{"Escape"}, "back_upgrades", {"ui_upgradepanel"}},
        {{"MenuBack"}, "back_main", {"ui_mainpanel"}},
        // The overlays stand over the main screen, which stays shown under them.
        {{"MenuDown", "MenuPress"}, "shop", {"ui_mainpanel", "ui_shoppanel"}},
        {{"Escape"}, "shop_closed", {"ui_mainpanel"}},
        {{"MenuUp", "MenuUp", "MenuPress"}, "settings", {"ui_mainpanel", "ui_settingpanel"}},  // shop, upgrades, the gear
        {{"MenuDown", "MenuDown", "MenuRight"}, "volume", {"ui_mainpanel", "ui_settingpanel"}},  // low, english, the slider
        {{"Escape"}, "settings_closed", {"ui_mainpanel"}},
        {{"Escape"}, "city", {}},
    };
    std::string script;
    double t = 1;
    for (const Step& s : steps) {
        for (const std::string& k : s.keys) {
            script += tapAt(t, k);
            t += 0.25;
        }
        t += 1.1;  // the fade between screens
        script += "at " + std::to_string(t) + " dump " + path(std::string(s.dump) + ".json") + "\n";
        t += 1;  // a dump takes a long frame: a key tapped within it would go down and up at once
    }
    // Nothing left to go back from: Esc opens the pause menu, and game time stops.
    script += tapAt(t, "Escape");
    const double paused = t;
    script += "at " + std::to_string(t + 1) + " dump " + path("not_paused.json") + "\n";
    const tvtest::ProcessResult r = run({"--scene", "2", "--window", "1280x720", "--script", file("walk.txt", script),
                                         "--seconds", std::to_string((t + 4) * tvtest::kSlowClock), "--dump", path("end.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> panels = {"ui_mainpanel", "ui_upgradepanel", "ui_tuningpanel", "ui_shoppanel",
                                             "ui_settingpanel"};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.dump);
        const nlohmann::json d = dump(std::string(s.dump) + ".json");
        const auto shown = [&](const std::string& p) {
            const nlohmann::json* o = tvtest::dumpedObject(d, p);
            return o && (*o)["activeInHierarchy"].get<bool>();
        };
        std::string open;
        for (const std::string& p : panels)
            if (shown("GarageCanvas/" + p)) open += p + " ";
        SCOPED_TRACE("shown: " + open);
        EXPECT_EQ(shown("GarageCanvas"), !s.open.empty());
        EXPECT_EQ(shown("UI_game"), s.open.empty());
        for (const std::string& p : panels) {
            const bool want = std::find(s.open.begin(), s.open.end(), p) != s.open.end();
            EXPECT_EQ(shown("GarageCanvas/" + p), want) << p;
        }
        for (const char* p : s.open) EXPECT_TRUE(shown("GarageCanvas/" + std::string(p))) << p;
    }
    const nlohmann::json volumeDump = dump("volume.json");
    const nlohmann::json* volume = tvtest::dumpedFields(volumeDump, "Garage_controller", "Garage_controller");
    ASSERT_NE(volume, nullptr);
    EXPECT_NEAR((*volume)["sound_volume"].get<double>(), 0.8, 1e-3) << "Right on the slider turned the volume up";
    EXPECT_FALSE(std::filesystem::exists(dir / "not_paused.json")) << "Esc in the city opened the pause menu";
    EXPECT_LT(dump("end.json")["time"].get<double>(), paused + 0.5);
}
