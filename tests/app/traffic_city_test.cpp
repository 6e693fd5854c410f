// The shipped city's traffic and street props through the real binary: a minute of traffic
// that keeps to the roads without piling up, the main camera's drawing distances, and a bin
// on a pavement that the car breaks once and that is gone a while later, and props hit at town
// speed that cost the car little and fly off.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/process.h"
#include "support/test_support.h"

using nlohmann::json;

namespace {

// Returns the fields of the first component of that class, or null when the object has none. The
// tests also use null as an answer: a prop without a Rigidbody is still unbroken. The pointer
// reaches into `o`, so the parsed dump must outlive it.
const json* component(const json& o, const std::string& cls) {
    for (const auto& c : o["components"])
        if (c["class"] == cls) return &c["fields"];
    return nullptr;
}

struct TrafficCity : ::testing::Test {
    tvtest::TempDir dir;
    // Blocks until the game has ended, so the dumps are read only after it returns. A second call
    // in the same test writes s.txt anew and uses the same save.db path. `seconds` has to lie
    // beyond the script's last dump, or that dump is not reached.
    tvtest::ProcessResult play(const std::string& script, const std::string& seconds) {
        const std::map<std::string, std::optional<std::string>> env = {
            {"HOME", dir.path().string()},    {"XDG_CONFIG_HOME", (dir / "config").string()},
            {"TORVIK_ASSETS", TORVIK_ASSETS}, {"LANG", "en_US.UTF-8"},
            {"LC_ALL", std::nullopt},         {"LC_MESSAGES", std::nullopt}};
        tvtest::writeFile(dir / "s.txt", script);
        return tvtest::runProcess(TORVIK_BINARY, {"--headless", "--scene", "2", "--save", (dir / "save.db").string(),
                                                  "--seconds", seconds, "--script", (dir / "s.txt").string()},
                                  env, dir.path());
    }
    json dump(const std::string& name) { return json::parse(tvtest::readFile(dir / name)); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
};

// Distance from a point to the nearest road centre line of the dumped network, metres.
float offRoad(const json& network, float x, float z) {
    // With no roads this huge value is returned, so an empty network fails the distance check
    // instead of passing it.
    float best = 1e9f;
    // roadStarts and roadEnds are parallel: entry i of both makes one straight road.
    for (size_t i = 0; i < network["roadStarts"].size(); ++i) {
        const auto& a = network["roadStarts"][i];
        const auto& b = network["roadEnds"][i];
        const float ax = a[0], az = a[2], dx = float(b[0]) - ax, dz = float(b[2]) - az;
        // How far along the road the nearest point lies, held to 0..1 so that it stays between the
        // ends. For a road from (0,0) to (10,0) and the point (13,4), 130/100 = 1.3 becomes 1 and
        // the distance is hypot(3,4) = 5; without the clamp it would be 4, as if the road went on.
        const float t = std::clamp(((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
        best = std::min(best, std::hypot(x - ax - t * dx, z - az - t * dz));
    }
    return best;
}

TEST_F(TrafficCity, DrivesItsLanesForAMinuteWithoutLeavingTheRoadOrPilingUp) {
    std::string script;
    for (int t = 5; t <= 60; t += 5) script += "at " + std::to_string(t) + " dump " + at("t" + std::to_string(t) + ".json") + "\n";
    const tvtest::ProcessResult r = play(script, "61");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int samples = 0, waiting = 0;
    float speeds = 0;
    for (int t = 5; t <= 60; t += 5) {
        const json d = dump("t" + std::to_string(t) + ".json");
        SCOPED_TRACE("at " + std::to_string(t) + " s");
        const json* network = nullptr;
        const json* manager = nullptr;
        int cars = 0;
        // A pass of its own for the network and manager, since the cars' checks need them and may
        // not count on Population coming first in the dump.
        for (const auto& o : d["objects"]) {
            if (o["path"] == "Population") {
                network = component(o, "RoadNetwork");
                manager = component(o, "PopulationManager");
            }
        }
        ASSERT_TRUE(network && manager);
        for (const auto& o : d["objects"]) {
            const json* driver = component(o, "TrafficCar");
            if (!driver) continue;
            ++cars;
            const auto& p = o["position"];
            const auto& rot = o["rotation"];
            // On the road (14 m wide) and on its wheels.
            EXPECT_LT(offRoad(*network, p[0], p[2]), 6.5f) << o["path"] << " at " << p;
            // Only pitch and roll; the angle at index 1 is the heading, which may take any value.
            for (int k : {0, 2}) {
                // Brings the angle into -180..180, so that a slight lean the other way is not read
                // as nearly a full turn: 355 gives 895, then 175, then -5, while 5 gives 545, 185
                // and 5.
                const float tilt = std::fmod(float(rot[k]) + 540.0f, 360.0f) - 180.0f;
                EXPECT_LT(std::abs(tilt), 10.0f) << o["path"] << " tipped over: " << rot;
            }
            const float v = (*component(o, "VehicleController"))["speed"];
            speeds += v;
            ++samples;
            // Adds one for each sample in which a car has been stuck for more than 20, so one car
            // that stays stuck over several dumps counts several times.
            waiting += (*driver)["stuckTime"].get<float>() > 20;
        }
        // The manager's own count must match the cars found in the scene: a car it forgot but left
        // standing, or one it counts that is gone, shows up here.
        EXPECT_EQ((*manager)["currentTrafficCars"], cars);
        EXPECT_GE(cars, (*manager)["minTrafficCars"].get<int>());
        EXPECT_LE(cars, (*manager)["maxTrafficCars"].get<int>());
    }
    // Guards the two averages below against dividing by zero.
    ASSERT_GT(samples, 0);
    // Traffic flows: on average well above walking pace, and hardly a car left waiting long.
    EXPECT_GT(speeds / float(samples), 10.0f);
    // With 120 samples, say, 5 waiting ones pass (0.042) and 6 do not.
    EXPECT_LT(float(waiting) / float(samples), 0.05f);
    const json last = dump("t60.json");
    int replaced = 0;
    for (const auto& l : last["log"]) {
        EXPECT_NE(l["level"], "error") << l["text"];
        // The comparison yields 0 or 1, so this counts the log lines that report a replaced car.
        replaced += l["text"].get<std::string>().find("stuck for long, replaced") != std::string::npos;
    }
    EXPECT_LE(replaced, 3);
    // The main camera draws props and traffic to their own distances.
    for (const auto& o : last["objects"]) {
        if (o["path"] != "Main Camera") continue;
        const json& cull = (*component(o, "Camera"))["layerCullDistances"];
        EXPECT_EQ(cull[8], 130);
        EXPECT_EQ(cull[9], 260);
        EXPECT_EQ(cull[0], 0);
    }
}

TEST_F(TrafficCity, TheCarBreaksABinOnThePavementOnceAndItIsGoneLater) {
    // A bin of the shipped props, and the car dropped onto it.
    const json props = json::parse(tvtest::readFile(std::filesystem::path(TORVIK_ASSETS) / "scenes/city/props.json"));
    const json* bin = nullptr;
    for (const auto& o : props["objects"])
        if (o["name"] == "StreetProps")
            for (const auto& p : o["children"])
                if (!bin && p["name"].get<std::string>().rfind("Prop_bin_", 0) == 0) bin = &p;
    ASSERT_NE(bin, nullptr);
    const std::string name = (*bin)["name"];
    const auto& p = (*bin)["position"];
    const std::string place = std::to_string(float(p[0])) + " " + std::to_string(float(p[1]) + 2.2f) + " " + std::to_string(float(p[2]));
    // Traffic is switched off so that no other car can reach the bin. The car is placed at 0.5 s
    // and has two seconds to fall and break it before the first dump. Litter that lives 10 s must
    // have appeared by 2 s to be gone in the dump at 12.
    const tvtest::ProcessResult r = play("at 0 call Population PopulationManager SetTrafficCars 0\n"
                                         "at 0.5 place PlayerCar " + place + " 0\n"
                                         "at 2.5 dump " + at("hit.json") + "\n"
                                         "at 12 dump " + at("later.json") + "\n",
                                         "12.1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json hit = dump("hit.json"), later = dump("later.json");
    const std::string path = "StreetProps/" + name;
    int sounds = 0, litter = 0;
    bool broken = false;
    for (const auto& o : hit["objects"]) {
        // A standing prop has no Rigidbody; it gets one when it breaks, so having one is the sign
        // of a hit.
        if (o["path"] == path) broken = component(o, "Rigidbody") != nullptr;
        if (o["path"] == path + "/DestroySound1") {
            const json& a = *component(o, "AudioSource");
            EXPECT_EQ(a["clip"], "prop_break");
            EXPECT_EQ(a["playCount"], 1);
            EXPECT_EQ(a["maxDistance"], 70);
            ++sounds;
        }
        // Counted, not just noted, because several objects can share this path: a second break
        // would leave a second piece of litter.
        litter += o["path"] == "Prop_litter";
    }
    EXPECT_TRUE(broken) << name << " at " << p << " did not break";
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(litter, 1);
    for (const auto& o : later["objects"]) {
        EXPECT_NE(o["path"], path) << "still there 8 s after breaking";
        EXPECT_NE(o["path"], "Prop_litter") << "litter lives 10 s";
    }
}

TEST_F(TrafficCity, ABinOrABenchHitAtFiftyCostsTheCarLittleAndFliesOff) {
    const json props = json::parse(tvtest::readFile(std::filesystem::path(TORVIK_ASSETS) / "scenes/city/props.json"));
    for (const std::string kind : {"Prop_bin_", "Prop_bench_"}) {
        SCOPED_TRACE(kind);
        const json* prop = nullptr;
        for (const auto& o : props["objects"])
            if (o["name"] == "StreetProps")
                for (const auto& p : o["children"])
                    if (!prop && p["name"].get<std::string>().rfind(kind, 0) == 0) prop = &p;
        ASSERT_NE(prop, nullptr);
        const std::string path = "StreetProps/" + (*prop)["name"].get<std::string>();
        // The prop's place in the shipped file. It sets the car's start and is also the point from
        // which the prop's flight is measured.
        const float x = (*prop)["position"][0], y = (*prop)["position"][1], z = (*prop)["position"][2];
        // Along the pavement, 8 m short of it, at 50 km/h.
        const tvtest::ProcessResult r = play("at 0 call Population PopulationManager SetTrafficCars 0\n"
                                             "at 0 call Population PopulationManager SetPedestrians 0\n"
                                             "at 0.5 place PlayerCar " + std::to_string(x) + " " + std::to_string(y + 0.9f) + " " +
                                                 std::to_string(z - 8) + " 0\n"
                                             "at 2 call PlayerCar Rigidbody SetForwardSpeed 13.9\n"
                                             "at 2.05 dump " + at("before.json") + "\n"
                                             "at 2.75 dump " + at("after.json") + "\n",
                                             "2.8");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The defaults make a missing object fail: without the car its speed stays -1, and without
        // the prop `broken` stays false.
        struct Seen {
            float carSpeed = -1, carZ = 0;
            bool broken = false;
            float propMoved = 0;
        };
        const auto seen = [&](const json& d) {
            Seen s;
            for (const auto& o : d["objects"]) {
                if (o["path"] == "PlayerCar") {
                    s.carSpeed = (*component(o, "VehicleController"))["speed"];
                    s.carZ = o["position"][2];
                }
                if (o["path"] == path) {
                    s.broken = component(o, "Rigidbody") != nullptr;
                    // Height is left out, so a prop that only drops or topples on the spot does
                    // not count as having flown.
                    s.propMoved = std::hypot(float(o["position"][0]) - x, float(o["position"][2]) - z);
                }
            }
            return s;
        };
        // 13.9 m/s is 50.04 km/h. Set at 2 s, it carries the car about 0.7 m by the first dump,
        // still some 7.3 m short of the prop, and at full speed about 10.4 m by the second, some
        // 2.4 m past it.
        const Seen before = seen(dump("before.json")), after = seen(dump("after.json"));
        EXPECT_GT(before.carSpeed, 48.0f);
        // The prop must still be whole here, or the speed taken before the hit would already
        // include its cost.
        EXPECT_FALSE(before.broken);
        // Stops the test on a miss: a car that passed the prop by would keep its speed and meet
        // the checks on speed and position without proving anything.
        ASSERT_TRUE(after.broken) << path << " was not hit";
        EXPECT_GT(after.carZ, z) << "the car went on through";
        // A light prop takes a few km/h at most; a wall would have stopped the car.
        EXPECT_GT(after.carSpeed, before.carSpeed * 0.9f) << "km/h before " << before.carSpeed;
        EXPECT_GT(after.propMoved, 3.0f) << "the prop flies off";
    }
}

}  // namespace
