// The shipped city around the places the game starts and rescues at: the game run headless
// says where those are (a first run, then a player and a car lost outside the world), and the
// generated city keeps its buildings away from them, and from the first drive's way ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/torvik_run.h"

using nlohmann::json;

namespace {

struct Footprint {
    std::string name;
    float minX, maxX, minZ, maxZ;
    float distance(float x, float z) const {
        const float dx = std::max({minX - x, 0.0f, x - maxX}), dz = std::max({minZ - z, 0.0f, z - maxZ});
        return std::hypot(dx, dz);
    }
};

/// Solid boxes of the shipped world fragment that stand above the ground.
std::vector<Footprint> shippedSolids() {
    const json world = json::parse(tvtest::readFile(std::filesystem::path(TORVIK_ASSETS) / "scenes/city/world.json"));
    std::vector<Footprint> out;
    std::function<void(const json&, float, float, float)> walk = [&](const json& o, float px, float py, float pz) {
        const float x = px + (o.contains("position") ? o["position"][0].get<float>() : 0);
        const float y = py + (o.contains("position") ? o["position"][1].get<float>() : 0);
        const float z = pz + (o.contains("position") ? o["position"][2].get<float>() : 0);
        bool solid = false;
        for (const auto& c : o.value("components", json::array()))
            solid |= c["type"] == "BoxCollider" && !c.value("fields", json::object()).value("isTrigger", false);
        if (solid) {
            EXPECT_FALSE(o.contains("rotation")) << o["name"] << ": the check takes boxes as upright";
            const json s = o.value("scale", json::array({1, 1, 1}));
            if (y + s[1].get<float>() / 2 > 20.1f)  // the ground's top face is at 20
                out.push_back({o["name"], x - s[0].get<float>() / 2, x + s[0].get<float>() / 2, z - s[2].get<float>() / 2,
                               z + s[2].get<float>() / 2});
        }
        if (o.contains("children")) {
            EXPECT_FALSE(o.contains("scale") || o.contains("rotation")) << o["name"] << ": groups only move their children";
            for (const auto& ch : o["children"]) walk(ch, x, y, z);
        }
    };
    for (const auto& o : world["objects"]) walk(o, 0, 0, 0);
    return out;
}

struct Spot {
    const char* what;
    float x, z;
};

Spot spotOf(const char* what, const json& dump, const std::string& path) {
    const json* o = tvtest::dumpedObject(dump, path);
    EXPECT_TRUE(o) << path;
    if (!o) return {what, NAN, NAN};
    return {what, (*o)["position"][0].get<float>(), (*o)["position"][2].get<float>()};
}

using CityStart = tvtest::TorvikRun;

}  // namespace

TEST_F(CityStart, TheCityIsClearAroundTheStartAndRescuePlaces) {
    // The rescue check runs every 2.5 s; both are lost far outside the world before the first.
    const tvtest::ProcessResult r = playCity("at 0.2 dump " + path("start.json") + "\n"
                                             "at 0.3 place tag:Player 3000 25 3000\n"
                                             "at 0.3 place PlayerCar 3000 25 3020\n"
                                             "at 3.2 dump " + path("rescued.json") + "\n"
                                             "at 6 dump " + path("settled.json") + "\n"
                                             "at 6.1 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json start = dump("start.json"), rescued = dump("rescued.json"), settled = dump("settled.json");
    const Spot car = spotOf("car start", start, "PlayerCar");
    const Spot spots[] = {car, spotOf("player start", start, "Player"), spotOf("player rescue", rescued, "Player"),
                          spotOf("car rescue", rescued, "PlayerCar")};
    ASSERT_LT(spots[2].x, 2500) << "the player was put back into the city";
    ASSERT_LT(spots[3].x, 2500) << "the car was put back into the city";

    const std::vector<Footprint> solids = shippedSolids();
    ASSERT_GT(solids.size(), 100u) << "the city's buildings";
    for (const Spot& s : spots) {
        for (const Footprint& f : solids) EXPECT_GT(f.distance(s.x, s.z), 18) << s.what << " beside " << f.name;
    }

    // The first drive has open ground ahead: 60 m along the car's heading, with room for its width.
    const json* carStart = tvtest::dumpedObject(start, "PlayerCar");
    const float heading = (*carStart)["rotation"][1].get<float>() * 3.14159265f / 180;
    for (float t = 0; t <= 60; t += 0.5f) {
        const float x = car.x + std::sin(heading) * t, z = car.z + std::cos(heading) * t;
        for (const Footprint& f : solids) ASSERT_GT(f.distance(x, z), 1.5f) << f.name << " stands " << t << " m ahead";
    }

    // Nothing pushes the rescued player aside (anything else's collider would, not only the
    // city's), and the car settles where it was put.
    const Spot playerLater = spotOf("player later", settled, "Player"), carLater = spotOf("car later", settled, "PlayerCar");
    EXPECT_LT(std::hypot(playerLater.x - spots[2].x, playerLater.z - spots[2].z), 0.2f);
    EXPECT_LT(std::hypot(carLater.x - spots[3].x, carLater.z - spots[3].z), 0.2f);
}
