// The tuning as a player sees it on the car in the shipped city: from a save holding one
// changed part, the window's picture of the parked car changes where that part is, and only
// on the car.
#include <gtest/gtest.h>

#include <map>

#include "app/window_run.h"
#include "platform/store/save_store.h"
#include "render/xvfb_display.h"

namespace {

// The player stands behind the parked car's left rear corner, so the follow camera (5.5 m
// behind, 2.3 m up) sees its rear, its left side and the top of the boot. Picture boxes below
// are in a 1280x720 window.
constexpr const char* kViewpoint = "at 0.5 place tag:Player 1033.63 20.3 1086.1 163.2\n";

struct Box {
    int x0, y0, x1, y1;
};
constexpr Box kCar{470, 270, 880, 520};        // the whole car with its shadow
constexpr Box kWheels{500, 350, 870, 470};     // the near wheels and the far rear one
constexpr Box kAboveBoot{620, 290, 880, 390};  // where a wing stands
constexpr Box kWindows{560, 300, 760, 350};    // the rear and side glass

struct Change {
    int pixels = 0;      ///< Pixels that changed clearly.
    double redder = 0;   ///< Mean rise of red over green and blue there.
    double darker = 0;   ///< Mean fall of brightness there.
};

Change change(const tvtest::PngImage& a, const tvtest::PngImage& b, Box box) {
    Change c;
    double red = 0, fall = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4;
            int diff = 0;
            for (int k = 0; k < 3; ++k) diff += std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
            if (diff < 45) continue;
            ++c.pixels;
            auto redness = [&](const tvtest::PngImage& p) { return p.rgba[i] - (p.rgba[i + 1] + p.rgba[i + 2]) / 2.0; };
            auto light = [&](const tvtest::PngImage& p) { return (p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2]) / 3.0; };
            red += redness(b) - redness(a);
            fall += light(a) - light(b);
        }
    if (c.pixels) {
        c.redder = red / c.pixels;
        c.darker = fall / c.pixels;
    }
    return c;
}

struct CityCarWindow : tvtest::WindowRun {
    tvtest::PngImage shoot(const std::string& name, const std::map<std::string, int>& keys) {
        const std::string save = path(name + ".db");
        {
            auto store = tv::SaveStore::open({save});
            for (const auto& [key, value] : keys) store->SetInt(key, value);
            store->close();
        }
        const std::string script = std::string(tvtest::kQuietStreet) + kViewpoint + "at 3.5 screenshot " + path(name + ".png") + "\nat 3.6 quit\n";
        const tvtest::ProcessResult r =
            run({"--scene", "2", "--save", save, "--script", file(name + ".txt", script), "--seconds", "30"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return png(name + ".png");
    }
};

}  // namespace

TEST_F(CityCarWindow, EachTunedPartShowsOnTheParkedCarWhereThePartIs) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    const tvtest::PngImage stock = shoot("stock", {});
    ASSERT_EQ(stock.error, "");
    ASSERT_EQ(stock.width, 1280);
    ASSERT_EQ(stock.height, 720);
    struct Case {
        std::string name;
        std::map<std::string, int> save;
        Box where;
        int atLeast;  // changed pixels in `where`
    };
    const Case cases[] = {
        {"wheels", {{"my_wheels_save", 4}}, kWheels, 200},  // two rims in view
        {"spoiler", {{"my_spoiler_save", 4}}, kAboveBoot, 1500},
        {"colour", {{"my_color_save", 2}}, kCar, 8000},
        {"tint", {{"my_tinted_save", 3}}, kWindows, 800},
        {"suspension", {{"my_suspension_save", 3}}, kCar, 3000},
    };
    for (const Case& c : cases) {
        const tvtest::PngImage tuned = shoot(c.name, c.save);
        ASSERT_EQ(tuned.error, "") << c.name;
        ASSERT_EQ(tuned.width, stock.width);
        const Change there = change(stock, tuned, c.where);
        EXPECT_GT(there.pixels, c.atLeast) << c.name << ": the part does not show on the car";
        // Nothing but the car changes in the street around it. The spinning coins (one on the
        // left, the rest at the horizon) and far walkers move by themselves and stay outside.
        const Change all = change(stock, tuned, {300, 300, 1280, 720});
        const Change car = change(stock, tuned, kCar);
        EXPECT_LT(all.pixels - car.pixels, 600) << c.name << ": the street changed away from the car";
        if (c.name == "colour") {
            EXPECT_GT(there.redder, 40) << "the red paint shows";
        }
        if (c.name == "tint") {
            EXPECT_GT(there.darker, 15) << "the darkest tint darkens the windows";
        }
    }
}
