// What the shipped city sounds like, recorded through OpenAL Soft's wave backend while the
// window plays a script: quiet on foot, the engine once seated and following its revolutions
// through the gears, the tyres under the hand brake, crashes as loud as they are hard, sounds
// placed left and right, and nothing at all with the volume slider at 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <thread>

#include "app/dump_lookup.h"
#include "support/wave_analysis.h"
#include "app/window_run.h"
#include "gen/city_layout.h"
#include "platform/store/save_store.h"
#include "render/xvfb_display.h"

namespace {

namespace L = gen::layout;
using nlohmann::json;

// Beside the parked car's driver door, where getting in starts.
constexpr const char* kAtTheDoor = "at 0.5 place tag:Player 1036.6 20.0 1083.9 270\n";
const std::string kControl = "call type:GameControl GameControl ";

struct CitySound : tvtest::WindowRun {
    tvtest::XvfbDisplay* display = nullptr;

    void SetUp() override {
        WindowRun::SetUp();
        static tvtest::XvfbDisplay shared;
        display = &shared;
    }
    /// Plays the script in the window and returns what was heard.
    tvtest::Wave record(const std::string& name, const std::string& script, const std::map<std::string, float>& floats = {}) {
        const std::string wav = path(name + ".wav");
        env["ALSOFT_CONF"] = file(name + ".conf",
                                  "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                                  "hrtf = false\ndither = false\n[wave]\nfile = " + wav + "\n");
        const std::string save = path(name + ".db");
        {
            auto store = tv::SaveStore::open({save});
            for (const auto& [key, value] : floats) store->SetFloat(key, value);
            // The start prompt's chime would sound over the quiet first seconds of a new game.
            store->SetInt("startPrompt_save", 1);
            store->close();
        }
        const tvtest::ProcessResult r =
            run({"--scene", "2", "--save", save, "--script", file(name + ".txt", script), "--seconds", "40"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        tvtest::Wave w = tvtest::readWave(tvtest::readFile(dir / (name + ".wav")));
        EXPECT_EQ(w.error, "") << name;
        return w;
    }
};

#define NEED_DISPLAY() \
    if (!display->ok()) GTEST_SKIP() << "no virtual display: " << display->why()

}  // namespace

TEST_F(CitySound, TheEngineStartsWhenSeatedFollowsTheRevolutionsAndTheTyresSquealOnTheHandBrake) {
    NEED_DISPLAY();
    // Its stretches are real seconds of the recording that match the script's game seconds only
    // where the game keeps its frame rate; the optimised build runs it.
    if (tvtest::kSanitized) GTEST_SKIP() << "a sanitized build does not keep the game clock on the wall clock";
    // On foot at rest until 3 s, seated by about 5.7 s, full throttle 7..13 s, then the hand
    // brake with the wheel turned until the end.
    const std::string script = std::string(tvtest::kQuietStreet) + kAtTheDoor + "at 3 " + kControl + "GetInVehicle\n" +
                               "at 7 " + kControl + "VehicleAccelForward 1\n" +
                               "at 13 " + kControl + "VehicleAccelForward 0\n" +
                               "at 13 " + kControl + "VehicleHandBrake true\n" +
                               "at 13 " + kControl + "VehicleSteer 1\n" + "at 13 dump " + path("pulled.json") + "\n" +
                               "at 15 quit\n";
    const tvtest::Wave w = record("drive", script);
    ASSERT_GT(w.seconds(), 14);

    const tvtest::Stretch onFoot(w, 1.0, 2.8), idle(w, 6.1, 6.9);
    std::cout << "on foot " << onFoot.db() << " dB, seated idle " << idle.db() << " dB at " << idle.pitchHz() << " Hz\n";
    EXPECT_LT(onFoot.db(), -32) << "on foot at rest only the quiet street bed is heard";
    EXPECT_GT(idle.db(), onFoot.db() + 12) << "the engine is heard once the player is seated";
    EXPECT_NEAR(idle.pitchHz(), 30, 10) << "at idle a four-cylinder fires 30 times a second";

    // The pitch climbs through first gear, falls at the shift and climbs again.
    std::vector<double> pitch;
    for (double t = 7.0; t < 12.9; t += 0.1) pitch.push_back(tvtest::Stretch(w, t, t + 0.1).pitchHz());
    std::cout << "pitch under throttle (Hz, every 0.1 s):";
    for (double p : pitch) std::cout << " " << std::lround(p);
    std::cout << "\n";
    double risen = 0, deepestDrop = 1;
    for (size_t i = 0; i < pitch.size(); ++i) {
        risen = std::max(risen, pitch[i]);
        for (size_t j = i + 1; j < pitch.size() && j <= i + 3; ++j)
            if (pitch[i] > 0 && pitch[j] > 0) deepestDrop = std::min(deepestDrop, pitch[j] / pitch[i]);
    }
    EXPECT_GT(risen, 2.5 * idle.pitchHz()) << "the revolutions climb under throttle";
    EXPECT_LT(deepestDrop, 0.7) << "a gear change drops the revolutions";
    const json pulled = dump("pulled.json");
    const json* car = tvtest::objectAt(pulled, "PlayerCar");
    ASSERT_NE(car, nullptr);
    EXPECT_GE(tvtest::field(*car, "VehicleController", "currentGear")->get<int>(), 2) << "the car went through a gear change";

    const double pulling = tvtest::Stretch(w, 8, 12.8).bandShare(1000, 2000);
    const double braking = tvtest::Stretch(w, 13.4, 14.8).bandShare(1000, 2000);
    std::cout << "share of 1-2 kHz: pulling " << pulling << ", hand brake " << braking << "\n";
    EXPECT_GT(braking, 4 * pulling) << "the tyres squeal while the hand brake slides the car";
}

TEST_F(CitySound, AFasterCrashIsLouder) {
    NEED_DISPLAY();
    // Into the south face of a building standing on a lot of the plan, from the street in front
    // of it: once at a crawl, once at full throttle, from the same spot. The lot with a building
    // is found in a dump of the city, so the test follows the city as it changes.
    const tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--save", path("find.db"), "--seconds", "0.1",
                                         "--dump", path("city.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json city = dump("city.json");
    auto staticBodyIn = [&](float x0, float z0, float x1, float z1) {
        for (const auto& o : city["objects"]) {
            if (!tvtest::field(o, "BoxCollider", "size") || tvtest::field(o, "Rigidbody", "mass")) continue;
            if (tvtest::field(o, "BoxCollider", "isTrigger")->get<bool>()) continue;
            const float x = o["position"][0], y = o["position"][1], z = o["position"][2];
            if (y > L::kGroundTop + 1 && x >= x0 && x <= x1 && z >= z0 && z <= z1) return true;
        }
        return false;
    };
    const std::vector<L::Lot> lots = L::gridLots();
    const L::Lot* target = nullptr;
    for (const L::Lot& lot : lots) {
        if (lot.index > 1 || lot.block_j == 0) continue;  // south-row lots, with a street in front
        const float street = L::gridZ(lot.block_j);
        if (staticBodyIn(lot.r.x0, lot.r.z0, lot.r.x1, lot.r.z1) && !staticBodyIn(lot.r.cx() - 4, street - 14, lot.r.cx() + 4, lot.r.z0)) {
            target = &lot;
            if (std::abs(lot.r.cx() - 1034) < 200 && std::abs(street - 1083) < 200) break;  // near the car, if any
        }
    }
    ASSERT_NE(target, nullptr) << "no building of the plan with open street in front of it";
    const float x = target->r.cx(), z = L::gridZ(target->block_j) - 10;
    const std::string place = "place PlayerCar " + std::to_string(x) + " 20.65 " + std::to_string(z) + " 0\n";
    // Events only come later than planned when frames are slow, so each stretch ends where the
    // next part of the script starts.
    const std::string script = std::string(tvtest::kQuietStreet) + kAtTheDoor + "at 1 " + kControl + "GetInVehicle\n" +
                               "at 4.5 " + place + "at 4.6 " + kControl + "VehicleAccelForward 0.3\n" +
                               "at 14.2 " + kControl + "VehicleAccelForward 0\n" + "at 14.3 dump " + path("slow.json") + "\n" +
                               "at 14.5 " + place + "at 14.6 " + kControl + "VehicleAccelForward 1\n" +
                               "at 22 dump " + path("fast.json") + "\n" + "at 22 quit\n";
    const tvtest::Wave w = record("crash", script);
    ASSERT_GT(w.seconds(), 21);
    auto carAudio = [&](const std::string& name, const char* f) {
        const json d = dump(name);
        const json* car = tvtest::objectAt(d, "PlayerCar");
        return car ? tvtest::field(*car, "CarAudio", f)->get<float>() : -1.0f;
    };
    const float slowHit = carAudio("slow.json", "lastImpact"), fastHit = carAudio("fast.json", "lastImpact");
    ASSERT_GT(slowHit, 0) << "the slow car hit the building";
    EXPECT_GT(fastHit, slowHit) << "the fast car hit it harder";
    const tvtest::Stretch slow(w, 5, 14.4), fast(w, 14.7, w.seconds());
    // The crack of the hit over the engine, in 10 ms; its loudness against the other, in 50 ms.
    const double slowPeak = slow.loudestBurstDb(), slowHitDb = slow.loudestBurstDb(0.05), fastHitDb = fast.loudestBurstDb(0.05);
    // The engine's own level: the median of quarter seconds, which a short crash does not move.
    std::vector<double> quarters;
    for (double t = 5.5; t < 13.5; t += 0.25) quarters.push_back(tvtest::Stretch(w, t, t + 0.25).db());
    std::nth_element(quarters.begin(), quarters.begin() + quarters.size() / 2, quarters.end());
    const double engineSlow = quarters[quarters.size() / 2];
    std::cout << "impact loudness " << slowHit << " / " << fastHit << "; loudest 50 ms " << slowHitDb << " / " << fastHitDb
              << " dB; the slow one's loudest 10 ms " << slowPeak << " dB over the crawling engine's " << engineSlow << " dB\n";
    EXPECT_GT(slowPeak, engineSlow + 6) << "even the slow crash is heard over the engine";
    EXPECT_GT(fastHitDb, slowHitDb + 3) << "the faster crash is louder";
}

TEST_F(CitySound, ASourceOnTheLeftOfTheCameraIsLouderOnTheLeft) {
    NEED_DISPLAY();
    // A fountain of the park, first on the player's left, then on the right; the follow camera
    // looks the way the player faces (north).
    const L::P2 f = L::kFountains[0];
    auto placeAt = [&](float dx) {
        return "place tag:Player " + std::to_string(f.x + dx) + " 20.0 " + std::to_string(f.z) + " 0\n";
    };
    const std::string script = "at 0.5 " + placeAt(7) + "at 4.5 " + placeAt(-7) + "at 8.5 quit\n";
    const tvtest::Wave w = record("sides", script);
    ASSERT_GT(w.seconds(), 8);
    // The recording runs in real time and the script in game time, which a slow build lets fall
    // behind: the two sides are found in the sound, the left one first.
    double mostLeft = -100, mostRight = -100, leftAt = 0, rightAt = 0;
    for (double t = 0.5; t + 1 <= w.seconds(); t += 0.25) {
        const tvtest::Stretch s(w, t, t + 1);
        if (s.leftDb() - s.rightDb() > mostLeft) mostLeft = s.leftDb() - s.rightDb(), leftAt = t;
        if (s.rightDb() - s.leftDb() > mostRight) mostRight = s.rightDb() - s.leftDb(), rightAt = t;
    }
    std::cout << "left louder by " << mostLeft << " dB at " << leftAt << " s, right louder by " << mostRight << " dB at "
              << rightAt << " s\n";
    EXPECT_GT(mostLeft, 2) << "the fountain on the left";
    EXPECT_GT(mostRight, 2) << "the fountain on the right";
    EXPECT_LT(leftAt, rightAt) << "left first, as the script placed the player";
}

TEST_F(CitySound, TheVolumeSliderAtZeroSilencesEverything) {
    NEED_DISPLAY();
    // Its "before" stretch is real seconds matched to the script's game seconds.
    if (tvtest::kSanitized) GTEST_SKIP() << "a sanitized build does not keep the game clock on the wall clock";
    // Driving with the horn held, the settings' slider is moved to 0; a later run starts silent.
    const std::string slider = "call GarageCanvas/ui_settingpanel/ui_settings_sound_slider Slider SetValue ";
    const std::string script = std::string(tvtest::kQuietStreet) + kAtTheDoor + "at 1 " + kControl + "GetInVehicle\n" + "at 4.5 " + kControl +
                               "VehicleAccelForward 1\n" + "at 5 call Game_controller Game_controller HornOn\n" +
                               "at 6.5 " + slider + "0\n" + "at 9 quit\n";
    const tvtest::Wave w = record("slider", script);
    ASSERT_GT(w.seconds(), 8.5);
    // The slider moves 2.5 game seconds before the end, which a slow frame rate only delays.
    const tvtest::Stretch before(w, 5.2, 6.3), after(w, w.seconds() - 1.5, w.seconds());
    std::cout << "before the slider " << before.db() << " dB, after it peak " << after.peak() << "\n";
    EXPECT_GT(before.db(), -30);
    EXPECT_EQ(after.peak(), 0.0f) << "no sample after the slider reached 0";

    const tvtest::Wave restarted = record("muted", script, {{"GameSoundVolume", 0.0f}});
    ASSERT_GT(restarted.seconds(), 8.5);
    EXPECT_EQ(tvtest::Stretch(restarted, 0, restarted.seconds()).peak(), 0.0f) << "the stored volume 0 holds from the start";
}

TEST_F(CitySound, ThePauseMenuHoldsTheGamesSoundsAndLetsThemGo) {
    NEED_DISPLAY();
    if (tvtest::XvfbDisplay::findOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    // Driving, then Esc pressed as a player presses it (game time stands still under the menu,
    // so the script cannot close it), then Esc again.
    const std::string script = std::string(tvtest::kQuietStreet) + kAtTheDoor + "at 1 " + kControl + "GetInVehicle\n" + "at 4.5 " + kControl +
                               "VehicleAccelForward 0.3\n" + "at 10 quit\n";
    std::thread player([] {
        auto xdo = [](const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); };
        xdo("search --sync --name TORVIK windowfocus --sync");
        std::this_thread::sleep_for(std::chrono::milliseconds(7000));
        xdo("key Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        xdo("key Escape");
    });
    const tvtest::Wave w = record("paused", script);
    player.join();
    ASSERT_GT(w.seconds(), 12);
    // The longest run of tenths of a second with nothing in them, once the engine was heard.
    std::vector<double> tenths;
    for (double t = 0; t + 0.1 <= w.seconds(); t += 0.1) tenths.push_back(tvtest::Stretch(w, t, t + 0.1).db());
    const size_t heard = std::find_if(tenths.begin(), tenths.end(), [](double db) { return db > -35; }) - tenths.begin();
    size_t runStart = 0, runLength = 0;
    for (size_t i = heard, n = 0; i < tenths.size(); ++i) {
        n = tenths[i] < -80 ? n + 1 : 0;
        if (n > runLength) {
            runLength = n;
            runStart = i + 1 - n;
        }
    }
    ASSERT_GT(runLength, 0u) << "no silence after the engine started";
    const double pausedAt = runStart / 10.0, resumedAt = (runStart + runLength) / 10.0;
    const double before = tvtest::Stretch(w, pausedAt - 1.2, pausedAt - 0.2).db();
    const double after = tvtest::Stretch(w, resumedAt + 0.2, std::min(w.seconds(), resumedAt + 1.2)).db();
    std::cout << "driving " << before << " dB, silent from " << pausedAt << " to " << resumedAt << " s, after it " << after
              << " dB\n";
    EXPECT_GT(before, -30);
    EXPECT_GT(resumedAt - pausedAt, 2.0) << "nothing of the game plays under the pause menu, held for 3 s";
    EXPECT_NEAR(after, before, 6) << "the engine goes on where it was";
}
