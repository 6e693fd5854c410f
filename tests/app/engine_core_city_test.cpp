// The engine core under the shipped city, read from outside through the state dump: world
// positions after objects move (the player's car is put down elsewhere, then falls under
// physics; every part must follow at once and keep its place on the car), and the game's timed
// routines waking when their waits end.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/torvik_run.h"

using nlohmann::json;

namespace {

struct Pose {
    double x, y, z;
};

Pose position(const json& object) {
    const json& p = object["position"];
    return {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()};
}

double distance(const Pose& a, const Pose& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Parts rigidly fixed to the car's body (its wheels turn and steer, so they are left out).
std::vector<std::string> bodyParts(const json& dump) {
    std::vector<std::string> out;
    for (const auto& o : dump["objects"]) {
        const std::string path = o["path"];
        if (path.rfind("PlayerCar/Body/", 0) == 0) out.push_back(path);
    }
    return out;
}

struct EngineCoreCity : tvtest::TorvikRun {};

int linesWith(const json& dump, const std::string& text) {
    int n = 0;
    for (const auto& line : dump["log"]) n += line["text"] == text;
    return n;
}

}  // namespace

TEST_F(EngineCoreCity, TheCarsPartsFollowItWhenItIsPutDownAndWhilePhysicsMovesIt) {
    const std::string script = file("move.txt", "at 1 dump " + path("before.json") +
                                                    "\nat 1 place PlayerCar 1000 40 1000\nat 1 dump " +
                                                    path("placed.json") + "\nat 4 dump " + path("fallen.json") +
                                                    "\nat 4.5 quit\n");
    const tvtest::ProcessResult r =
        run({"--headless", "--scene", "2", "--save", path("save.db"), "--seconds", "10", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json before = dump("before.json"), placed = dump("placed.json"), fallen = dump("fallen.json");
    const json* carBefore = tvtest::dumpedObject(before, "PlayerCar");
    const json* carPlaced = tvtest::dumpedObject(placed, "PlayerCar");
    const json* carFallen = tvtest::dumpedObject(fallen, "PlayerCar");
    ASSERT_TRUE(carBefore && carPlaced && carFallen);
    EXPECT_EQ((*carPlaced)["position"], (json{1000, 40, 1000}));
    EXPECT_LT(position(*carFallen).y, 39.0) << "physics moved the car after it was put down";

    const std::vector<std::string> parts = bodyParts(before);
    ASSERT_GE(parts.size(), 3u);
    const Pose from = position(*carBefore), to = position(*carPlaced);
    for (const std::string& part : parts) {
        SCOPED_TRACE(part);
        const json* b = tvtest::dumpedObject(before, part);
        const json* p = tvtest::dumpedObject(placed, part);
        const json* f = tvtest::dumpedObject(fallen, part);
        ASSERT_TRUE(b && p && f);
        // Moved by the car's own offset in the frame it was put down, turned as before.
        const Pose pb = position(*b), pp = position(*p);
        EXPECT_NEAR(pp.x - pb.x, to.x - from.x, 1e-2);
        EXPECT_NEAR(pp.y - pb.y, to.y - from.y, 1e-2);
        EXPECT_NEAR(pp.z - pb.z, to.z - from.z, 1e-2);
        EXPECT_EQ((*p)["rotation"], (*b)["rotation"]);
        // Still as far from the car's origin after physics moved and turned it.
        EXPECT_NEAR(distance(position(*f), position(*carFallen)), distance(pb, from), 1e-2);
    }
}

// The game controller records the car every 2.5 s of game time from its start; the wallet every
// 2 s. Dumps just before and after those moments show each wait ending in its frame, no sooner.
TEST_F(EngineCoreCity, TimedRoutinesWakeWhenTheirWaitsEnd) {
    std::string script;
    for (const std::string at : {"2.4", "2.6", "4.9", "5.1"}) script += "at " + at + " dump " + path(at + ".json") + "\n";
    script += "at 5.2 quit\n";
    const tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--save", path("save.db"), "--seconds", "10",
                                         "--script", file("times.txt", script)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::pair<const char*, int> expected[] = {{"2.4", 0}, {"2.6", 1}, {"4.9", 1}, {"5.1", 2}};
    for (const auto& [at, records] : expected) {
        SCOPED_TRACE(at);
        const json d = dump(std::string(at) + ".json");
        EXPECT_EQ(linesWith(d, "save_car_position"), records);
        EXPECT_EQ(d["store"].contains("maincar_posX"), records > 0);
    }
}
