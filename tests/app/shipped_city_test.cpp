// Faults a player met in the shipped city, each checked on the real binary from outside: the
// store after the run, state dumps taken by a script, and window pictures under Xvfb.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/dump_lookup.h"
#include "app/torvik_run.h"
#include "platform/store/save_store.h"
#include "render/png_reader.h"
#include "render/xvfb_display.h"

using nlohmann::json;

namespace {

using tvtest::objectAt;

// An object or field missing from the dump comes back as null json. A later get<float>() on it
// throws, which fails the test, and a comparison with a number does not match.
json fieldOf(const json& dump, const std::string& path, const std::string& component, const std::string& name) {
    const json* o = objectAt(dump, path);
    const json* f = o ? tvtest::field(*o, component, name) : nullptr;
    return f ? *f : json();
}

// NAN for an object that is not in the dump: a near or equal check on it fails, so a missing
// object cannot pass as one at the right height.
float y(const json& dump, const std::string& path) {
    const json* o = objectAt(dump, path);
    return o ? (*o)["position"][1].get<float>() : NAN;
}

// A test seeds the store, plays a script on it, then reads the store as the run left it through
// stored(). seed(), play() and stored() must come in that order, as the first two share one save
// file and stored() reads the "end.json" that play() makes.
struct ShippedCity : tvtest::TorvikRun {
    std::string save() const { return path("save.db"); }

    // Writes straight into the save file and closes it, so the values are there before the game
    // process opens the same file. Called again between two runs, it sets just the keys it is
    // given.
    void seed(const std::map<std::string, float>& floats, const std::map<std::string, int>& ints = {}) {
        auto store = tv::SaveStore::open({save()});
        for (const auto& [k, v] : floats) store->SetFloat(k, v);
        for (const auto& [k, v] : ints) store->SetInt(k, v);
        store->close();
    }
    /// A headless run of scene 2 with a script; the run's own dump is "end.json".
    void play(const std::string& script, double seconds = 30) {
        // The local variable hides the member function of the same name, so the call needs this->.
        const std::string file = this->file("script.txt", script);
        const tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--save", save(), "--seconds",
                                             std::to_string(seconds), "--script", file, "--dump", path("end.json")});
        // A failed ASSERT leaves play() only; the calling test carries on with its next line.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json end = dump("end.json");
        // A run that exits with 0 still fails the test if it logged an error. EXPECT rather than
        // ASSERT, so one run reports each such line.
        for (const auto& line : end["log"]) EXPECT_NE(line["level"], "error") << line["text"];
    }
    json stored(const std::string& key) { return dump("end.json")["store"][key]["value"]; }
};

TEST_F(ShippedCity, NitroBoostsTheRealCarAndGivesItsValuesBack) {
    seed({}, {{"nitro_unlocked", 1}});
    // Lines with the same time count on running in the order written: the first dump has to see
    // the car before the boost begins.
    play("at 1 dump " + path("before.json") + "\n" +
         "at 1 call PlayerCar/Nitro Nitro Nitro_begin\n" +
         "at 2 dump " + path("boost.json") + "\n" +
         "at 8 dump " + path("after.json") + "\n" + "at 8 quit\n");
    const json before = dump("before.json"), boost = dump("boost.json"), after = dump("after.json");
    const float power = fieldOf(before, "PlayerCar", "VehicleController", "enginePower").get<float>();
    const float limit = fieldOf(before, "PlayerCar", "VehicleController", "maxForwardSpeed").get<float>();
    EXPECT_EQ(power, 60);
    EXPECT_EQ(limit, 95);
    // 60 * 3 = 180 for the power, and 95 * 1.3 = 123.5 for the speed limit below.
    EXPECT_FLOAT_EQ(fieldOf(boost, "PlayerCar", "VehicleController", "enginePower").get<float>(), power * 3);
    EXPECT_FLOAT_EQ(fieldOf(boost, "PlayerCar", "VehicleController", "maxForwardSpeed").get<float>(), limit * 1.3f);
    EXPECT_EQ((*objectAt(boost, "PlayerCar/Nitro/Flame_left"))["activeSelf"], true);
    // Compared exactly, not nearly: the boost must put back the very values it found, with no
    // rounding left over from multiplying and dividing.
    EXPECT_EQ(fieldOf(after, "PlayerCar", "VehicleController", "enginePower"), power);
    EXPECT_EQ(fieldOf(after, "PlayerCar", "VehicleController", "maxForwardSpeed"), limit);
    EXPECT_EQ((*objectAt(after, "PlayerCar/Nitro/Flame_left"))["activeSelf"], false);
}

// Quitting before the first position check writes the places the run started from.
TEST_F(ShippedCity, QuitAtOnceKeepsTheStoredPlaces) {
    struct Case {
        const char* name;
        std::map<std::string, float> stored;  // empty: a first run
        std::map<std::string, float> expected;
    };
    const std::map<std::string, float> firstRun = {
        {"maincar_posX", 1034.5f}, {"maincar_posY", 20.65f}, {"maincar_posZ", 1083.23f}, {"maincar_rotY", 126.3f},
        {"player_posX", 1068.53f}, {"player_posY", 20.3f},   {"player_posZ", 1085.11f},  {"player_rotY", 271.5f}};
    // Each value differs from its first-run counterpart, so a run that ignored the store and wrote
    // its defaults would fail here.
    const std::map<std::string, float> earlier = {
        {"maincar_posX", 1050.f}, {"maincar_posY", 20.4f}, {"maincar_posZ", 1070.f}, {"maincar_rotY", 90.f},
        {"player_posX", 1060.f},  {"player_posY", 20.2f},  {"player_posZ", 1090.f},  {"player_rotY", 10.f}};
    for (const Case& c : {Case{"first run", {}, firstRun}, Case{"stored game", earlier, earlier}}) {
        SCOPED_TRACE(c.name);
        // Without this the second case would start on what the first one stored. The first case
        // needs an empty store to count as a first run.
        std::filesystem::remove(save());
        seed(c.stored);
        play("at 1 quit\n");
        for (const auto& [key, value] : c.expected) EXPECT_FLOAT_EQ(stored(key).get<float>(), value) << key;
    }
}

// The lifts that keep a placed car and player out of the ground are not written back.
TEST_F(ShippedCity, RunsThatMoveNothingLeaveTheStoredHeights) {
    // The player was driving when each run began, so it stands beside the car the whole run.
    seed({{"player_posX", 1060.f}, {"player_posY", 20.2f}, {"player_posZ", 1090.f}, {"player_rotY", 10.f}});
    // Holds the height stored by the previous run; there is none before the first, which is why
    // the check below starts with the second.
    float carY = NAN;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // Only the driving flag is set again. The places stay as the previous run stored them, so
        // a lift that was written back would add up from run to run.
        seed({}, {{"player_incar", 1}});
        play("at 6 quit\n");
        EXPECT_FLOAT_EQ(stored("player_posY").get<float>(), 20.2f);
        EXPECT_FLOAT_EQ(stored("player_posX").get<float>(), 1060.f);
        const float y = stored("maincar_posY").get<float>();
        if (run > 0) {
            EXPECT_NEAR(y, carY, 0.02f);  // the car settles where it stood
        }
        carY = y;
    }
}

TEST_F(ShippedCity, APlayerWhoWalksAwayIsStoredAtTheNewPlace) {
    // Placed at height 21.5, above the ground, so that the stored height shows whether the fall
    // was followed. The last number is the heading, checked below as player_rotY.
    play("at 1 place tag:Player 1080 21.5 1100 45\nat 6 quit\n");
    EXPECT_NEAR(stored("player_posX").get<float>(), 1080, 0.3);
    EXPECT_NEAR(stored("player_posZ").get<float>(), 1100, 0.3);
    EXPECT_LT(stored("player_posY").get<float>(), 21.5f);  // it landed
    EXPECT_NEAR(stored("player_rotY").get<float>(), 45, 0.5);
}

TEST_F(ShippedCity, TheOpeningBlackoutFadesOnItsOwnAndGoes) {
    play("at 1 dump " + path("t1.json") + "\nat 1.7 dump " + path("t17.json") + "\nat 2.5 dump " +
         path("t25.json") + "\nat 2.5 quit\n");
    const std::string start = "UI_game/blackout_start";
    // Element 3 of the colour is its alpha: 1 is fully black, 0 is clear.
    auto alpha = [&](const char* name) { return fieldOf(dump(name), start, "Image", "color")[3].get<float>(); };
    // Black for 0.1 s, then 0.6 of opacity a second: clear at about 1.8 s.
    EXPECT_NEAR(alpha("t1.json"), 1 - 0.6f * 0.9f, 0.03f);
    // 1.6 s of fading takes 0.96 of the opacity, leaving 0.04; at 1 s it was 1 - 0.54 = 0.46. The
    // tolerance of 0.03 equals 0.05 s of fading.
    EXPECT_NEAR(alpha("t17.json"), 1 - 0.6f * 1.6f, 0.03f);
    // The object itself must be gone from the scene by 2.5 s; a transparent image left behind
    // would not do.
    EXPECT_EQ(objectAt(dump("t25.json"), start), nullptr);
    // The garage's fade keeps its own image.
    EXPECT_NE(objectAt(dump("t25.json"), "UI_game/blackout_game"), nullptr);
}

TEST_F(ShippedCity, EnteringAndLeavingTheGarageTwiceKeepsItsFade) {
    const std::string enter = "call Garage_controller Garage_controller button_garage_enter\n";
    const std::string leave = "call Garage_controller Garage_controller button_garage_exit\n";
    // The third entry is at 5.8 s and the dump 0.1 s later, while its fade should still be
    // running. Two full rounds before it show whether the fade survives being used.
    play("at 1 " + enter + "at 2.2 " + leave + "at 3.4 " + enter + "at 4.6 " + leave + "at 5.8 " + enter +
         "at 5.9 dump " + path("fade.json") + "\nat 7 " + leave + "at 9 quit\n");
    const json fade = dump("fade.json");
    EXPECT_EQ((*objectAt(fade, "UI_game/blackout_game"))["activeSelf"], true);
    EXPECT_EQ(fieldOf(fade, "Garage_controller", "Garage_controller", "BlackOutDisplay_action"), true);
}

TEST_F(ShippedCity, TheDisplayCarHopsAndSettlesAfterEveryFitting) {
    std::string script = "at 1 call Garage_controller Garage_controller button_garage_enter\n"
                         "at 1.5 dump " + path("rest.json") + "\n";
    // Thirty fittings, some during a hop and some after it has settled.
    double t = 2;
    // i is already raised when the step is chosen, so the calls come at 2.0, 2.1, 2.2, then 2.8,
    // 2.9, 3.0 and so on: two short gaps, then a long one. Thirty steps add 20 * 0.1 + 10 * 0.6 =
    // 8 s, so t ends at about 10.
    for (int i = 0; i < 30; ++i, t += (i % 3 ? 0.1 : 0.6))
        script += "at " + std::to_string(t) + " call Garage_controller Upgrade_tuning button_select_wheel_01\n";
    // One more fitting, dumped at the same time to catch the top of the hop, and again a second
    // later when it is over.
    script += "at " + std::to_string(t) + " call Garage_controller Upgrade_tuning button_select_wheel_01\n" +
              "at " + std::to_string(t) + " dump " + path("hop.json") + "\n" +
              "at " + std::to_string(t + 1) + " dump " + path("settled.json") + "\nat " + std::to_string(t + 1) +
              " quit\n";
    play(script);
    const float rest = y(dump("rest.json"), "GarageRoom/garage_car");
    // The hop is measured from the resting height taken before any fitting. Had hops begun during
    // another hop piled up, the car would be higher than 0.2 above it.
    EXPECT_NEAR(y(dump("hop.json"), "GarageRoom/garage_car"), rest + 0.2f, 1e-3);
    EXPECT_FLOAT_EQ(y(dump("settled.json"), "GarageRoom/garage_car"), rest);
}

// An exchange whose other counter is full would take what it cannot pay for.
TEST_F(ShippedCity, AnExchangeThatCannotPayChangesNothing) {
    struct Case {
        const char* op;
        int money, parts;
    };
    // The second case leaves room for 499 more money and must still be refused, so testing only
    // for a counter that is exactly full is not enough. The third fills the other counter, for the
    // opposite exchange.
    for (const Case& c : {Case{"button_shop_change_parts_to_money", INT_MAX, 3},
                          Case{"button_shop_change_parts_to_money", INT_MAX - 499, 3},
                          Case{"button_shop_change_money_to_parts", 5000, INT_MAX}}) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.money) + " " + std::to_string(c.parts));
        std::filesystem::remove(save());
        seed({}, {{"moneys_save", c.money}, {"goldparts_save", c.parts}});
        play("at 1 call Garage_controller Garage_controller button_garage_enter\n"
             "at 1.5 call Garage_controller Garage_controller button_shop_enter\n"
             "at 2 call Garage_controller Garage_controller " + std::string(c.op) + "\n" +
             "at 2 dump " + path("shop.json") + "\nat 3 quit\n");
        // Both the stored counters and the live ones are checked, since either could change
        // without the other.
        EXPECT_EQ(stored("moneys_save"), c.money);
        EXPECT_EQ(stored("goldparts_save"), c.parts);
        EXPECT_EQ(fieldOf(dump("shop.json"), "Garage_controller", "Garage_controller", "moneys"), c.money);
        EXPECT_EQ(fieldOf(dump("shop.json"), "Garage_controller", "Garage_controller", "gold_parts"), c.parts);
    }
}

// ---- in the window ----

struct ShippedCityWindow : ShippedCity {
    void SetUp() override {
        ShippedCity::SetUp();
        // These two could steer SDL to another video backend than the X display the test starts,
        // so they are cleared after the base set-up.
        env["WAYLAND_DISPLAY"] = std::nullopt;
        env["SDL_VIDEODRIVER"] = std::nullopt;
        // Mesa then draws on the CPU, so the pictures do not depend on a graphics card.
        env["LIBGL_ALWAYS_SOFTWARE"] = "1";
        env["ASAN_OPTIONS"] = "detect_leaks=0";  // the GL driver's own allocations, as in window_e2e_test
    }
    tvtest::PngImage png(const std::string& name) const {
        const std::string bytes = tvtest::readFile(dir / name);
        return tvtest::decodeStoredPng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
};

// Mean of red, green and blue, 0..255, leaving alpha out: a single pixel of 30, 60, 90 gives 60. A
// picture without pixels gives NaN, which fails the comparisons below.
double meanLevel(const tvtest::PngImage& img) {
    double sum = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) sum += img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2];
    return sum / static_cast<double>(img.rgba.size() / 4 * 3);
}

// Per-channel mean difference of two pictures of the same size, 0..255.
double difference(const tvtest::PngImage& a, const tvtest::PngImage& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / static_cast<double>(a.rgba.size() / 4 * 3);
}

TEST_F(ShippedCityWindow, TheCityFadesInAndKeepsItsSunAfterTheGarage) {
    tvtest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.why();
    // At 0.9 s the blackout still has 1 - 0.6 * 0.8 = 0.52 of its opacity, so about half the light
    // gets through. The later pictures wait 1.5 s or more after a garage call, to be clear of its
    // fade.
    const std::string script =
        "at 0.9 screenshot " + path("fading.png") + "\n" +
        "at 3 screenshot " + path("city.png") + "\n" +
        "at 3.5 call Garage_controller Garage_controller button_garage_enter\n" +
        "at 5 screenshot " + path("garage.png") + "\n" +
        "at 5.5 call Garage_controller Garage_controller button_garage_exit\n" +
        "at 7.5 screenshot " + path("again.png") + "\n" +
        "at 7.6 quit\n";
    // Runs without --headless, unlike play(), because screenshots of the real window are wanted.
    // It takes no end dump, so the log is not checked here.
    const tvtest::ProcessResult r =
        run({"--scene", "2", "--save", save(), "--seconds", "60", "--script", file("w.txt", script)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const tvtest::PngImage fading = png("fading.png"), city = png("city.png"), garage = png("garage.png"),
                           again = png("again.png");
    // Decoding errors stop the test first, as the levels of a broken picture would mean nothing.
    for (const auto* img : {&fading, &city, &garage, &again}) ASSERT_EQ(img->error, "");
    // Still half black at 0.9 s.
    EXPECT_LT(meanLevel(fading), 0.75 * meanLevel(city));
    // The garage looks different, and the city after it looks as it did before.
    EXPECT_GT(difference(city, garage), 20);
    // The limit of 4 levels leaves room for small changes in the scene between the two pictures.
    // The means are printed to show whether a failure came from a darker or brighter city.
    EXPECT_LT(difference(city, again), 4) << "city " << meanLevel(city) << ", after the garage " << meanLevel(again);
}

}  // namespace
