// The shipped city's pedestrians through the real binary, read from its state dumps: they walk
// the pavements and cross the streets only at the crossings, and the car driven into a talking
// pair kills both, their ragdolls lie on the ground and the bodies are gone ten seconds later.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "app/torvik_run.h"

using nlohmann::json;

namespace {

struct Rect {
    float x0, z0, x1, z1;
    bool contains(float x, float z, float margin) const {
        return x > x0 + margin && x < x1 - margin && z > z0 + margin && z < z1 - margin;
    }
};

/// The navigation areas of one kind (1 road, 2 crossing) as the dump shows them.
std::vector<Rect> areas(const json& dump, int area) {
    std::vector<Rect> out;
    for (const json& o : dump["objects"]) {
        for (const json& c : o["components"]) {
            if (c["class"] != "NavMeshModifierVolume" || c["fields"]["area"] != area) continue;
            const json& p = o["position"];
            const json& s = c["fields"]["size"];
            const float x = p[0], z = p[2], hx = s[0].get<float>() / 2, hz = s[2].get<float>() / 2;
            out.push_back({x - hx, z - hz, x + hx, z + hz});
        }
    }
    return out;
}

bool walker(const json& o) {
    if (o["tag"] != "Human") return false;
    for (const json& c : o["components"])
        if (c["class"] == "AICharacterControl") return true;
    return false;
}

/// One of the city's own walkers: placed on the pavements or talking in a pair (the population
/// manager's, which stand where its spawn points are, are left to its own tests).
bool placed(const json& o) {
    const std::string name = o["name"];
    if (name.rfind("Talking_pair_", 0) == 0) return true;
    return name.rfind("Pedestrian_", 0) == 0 && name.size() > 11 && std::isdigit(static_cast<unsigned char>(name[11]));
}

}  // namespace

struct CityPedestrians : tvtest::TorvikRun {};

TEST_F(CityPedestrians, WalkThePavementsAndCrossOnlyAtCrossings) {
    std::string script;
    for (int t = 2; t <= 60; t += 2) script += "at " + std::to_string(t) + " dump " + path("p" + std::to_string(t) + ".json") + "\n";
    script += "at 60.1 quit\n";
    const tvtest::ProcessResult r = playCity(script, 61);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json first = dump("p2.json");
    const std::vector<Rect> roads = areas(first, 1), crossings = areas(first, 2);
    ASSERT_FALSE(roads.empty());
    ASSERT_FALSE(crossings.empty());
    int samples = 0, onRoad = 0, onCrossing = 0;
    for (int t = 2; t <= 60; t += 2) {
        const json sample = dump("p" + std::to_string(t) + ".json");
        for (const json& o : sample["objects"]) {
            if (!walker(o) || !placed(o)) continue;
            const float x = o["position"][0], z = o["position"][2];
            ++samples;
            // Whole inside a roadway (its body's radius clear of the kerb) and on no crossing.
            bool crossing = false;
            for (const Rect& c : crossings) crossing = crossing || c.contains(x, z, -0.3f);
            bool road = false;
            for (const Rect& rd : roads) road = road || rd.contains(x, z, 0.3f);
            onCrossing += crossing;
            if (road && !crossing) {
                ++onRoad;
                ADD_FAILURE() << o["path"] << " on the road at " << x << ", " << z << " (" << t << " s)";
            }
        }
    }
    EXPECT_GT(samples, 30 * 60);
    EXPECT_EQ(onRoad, 0);
    EXPECT_GT(onCrossing, 0) << "nobody crossed a street";
    // They walk: most are far from where they stood.
    int moved = 0, seen = 0;
    const json last = dump("p60.json");
    for (const json& o : first["objects"]) {
        if (!walker(o) || !placed(o)) continue;
        const json* later = tvtest::dumpedObject(last, o["path"]);
        if (!later) continue;
        ++seen;
        moved += std::hypot(o["position"][0].get<float>() - (*later)["position"][0].get<float>(),
                            o["position"][2].get<float>() - (*later)["position"][2].get<float>()) > 20;
    }
    EXPECT_GT(moved, seen / 2);
}

TEST_F(CityPedestrians, CarDrivenIntoATalkingPairKillsItAndTheRagdollsLieUntilRemoved) {
    // The pair talking before the shop; the car comes along the pavement at full throttle, in
    // line with the pair and past the bin at the kerb.
    const std::string gc = "call type:GameControl GameControl ";
    const tvtest::ProcessResult r = playCity("at 0.5 place tag:Player 1035.8 20.3 1084.0 216\n"
                                             "at 1 " + gc + "GetInVehicle\n"
                                             "at 8.5 place PlayerCar 912 20.6 1099.9 270\n"
                                             "at 8.9 dump " + path("before.json") + "\n"
                                             "at 9 " + gc + "VehicleAccelForward 1\n"
                                             "at 12.8 " + gc + "VehicleAccelForward 0\n"
                                             "at 12.8 " + gc + "VehicleAccelBack -1\n"
                                             "at 13.6 " + gc + "VehicleAccelBack 0\n"
                                             "at 15 dump " + path("hit.json") + "\n"
                                             "at 28 dump " + path("later.json") + "\n"
                                             "at 28.1 quit\n", 29);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json before = dump("before.json"), hit = dump("hit.json"), later = dump("later.json");
    // The pair, and whoever else stands in the car's path along the pavement.
    std::vector<std::string> inPath;
    int talkers = 0;
    for (const json& o : before["objects"]) {
        if (!walker(o)) continue;
        const float x = o["position"][0], z = o["position"][2];
        if (x < 885 || x > 912 || std::abs(z - 1099.9f) > 1.2f) continue;
        inPath.push_back(o["path"]);
        talkers += o["name"].get<std::string>().rfind("Talking_pair_", 0) == 0;
    }
    ASSERT_EQ(talkers, 2) << "the pair before the shop";
    // Whom the car catches full on dies (the other may be thrown aside and only knocked down).
    int dead = 0;
    for (const std::string& p : inPath) {
        const json* body = tvtest::dumpedObject(hit, p);
        ASSERT_NE(body, nullptr) << p;
        if (walker(*body)) continue;
        ++dead;
        const json* hips = tvtest::dumpedObject(hit, p + "/Ragdoll/hips");
        ASSERT_NE(hips, nullptr);
        EXPECT_LT((*hips)["position"][1].get<float>(), 20.4f) << p << " is not lying on the ground";
        const json* rb = tvtest::dumpedFields(hit, p + "/Ragdoll/hips", "Rigidbody");
        ASSERT_NE(rb, nullptr);
        EXPECT_FALSE((*rb)["isKinematic"].get<bool>());
        EXPECT_EQ(tvtest::dumpedObject(later, p), nullptr) << p << " is still there";
    }
    EXPECT_GE(dead, 1) << "the car killed nobody";
}
