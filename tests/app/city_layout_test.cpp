// The shipped city's plan from outside: where its named places and road points stand among
// the solid things of every fragment, that solids do not run into one another, and that the
// doorways take a walker into their rooms and back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/torvik_run.h"
#include "gen/city_layout.h"

using nlohmann::json;
namespace L = gen::layout;

namespace {

// An axis-aligned box in world units: index 0 is x, 1 is height, 2 is z.
struct Solid {
    std::string name;
    float lo[3], hi[3];
    // Tests the footprint alone; height plays no part. A positive margin grows the box and a
    // negative one shrinks it, so -0.5 asks for a point at least half a unit in from every edge.
    bool contains(float x, float z, float margin) const {
        return x > lo[0] - margin && x < hi[0] + margin && z > lo[2] - margin && z < hi[2] + margin;
    }
};

struct Mark {
    std::string name;
    float x, y, z;
};

/// Upright static solids, asphalt footprints and the teleport points of every city fragment.
struct CityParts {
    std::vector<Solid> solids;   // standing on the ground (the ground and the seabed left out)
    std::vector<Solid> asphalt;  // footprints of the streets' asphalt
    std::vector<Mark> points;    // TeleportPoints and Interiors children, by name

    // The include entries are paths relative to the scenes folder. Each fragment's top-level
    // objects are walked from the world origin, with no parent name.
    CityParts() {
        const auto root = std::filesystem::path(TORVIK_ASSETS) / "scenes";
        const json city = json::parse(tvtest::readFile(root / "city.json"));
        for (const auto& inc : city["include"]) {
            const json part = json::parse(tvtest::readFile(root / inc.get<std::string>()));
            for (const auto& o : part.value("objects", json::array())) walk(o, "", 0, 0, 0);
        }
    }

    // Adds the object's own position to its parent's to get world coordinates. Plain addition
    // holds because the walk does not go below a scaled or turned parent.
    void walk(const json& o, const std::string& parent, float px, float py, float pz) {
        const std::string path = parent.empty() ? o["name"].get<std::string>() : parent + "/" + o["name"].get<std::string>();
        const json p = o.value("position", json::array({0, 0, 0}));
        const float x = px + p[0].get<float>(), y = py + p[1].get<float>(), z = pz + p[2].get<float>();
        const bool turned = o.contains("rotation") && o["rotation"] != json::array({0, 0, 0});
        // Only an object without a "children" key can be a mark; a group that holds the points is
        // not one itself.
        const bool point = !o.contains("children");
        // Besides the direct children of the two groups, any leaf with "/Arrive" in its path
        // counts, however deep it lies.
        if (point && (parent == "TeleportPoints" || parent == "Interiors" || path.find("/Arrive") != std::string::npos))
            points.push_back({path, x, y, z});
        bool solid = false, body = false, road = false;
        json size = json::array({1, 1, 1});
        for (const auto& c : o.value("components", json::array())) {
            const json f = c.value("fields", json::object());
            // A trigger is not solid, since a walker passes through it. A collider that gives no
            // size keeps the default of 1 on each axis.
            if (c["type"] == "BoxCollider" && !f.value("isTrigger", false)) solid = true, size = f.value("size", size);
            if (c["type"] == "Rigidbody") body = true;
            if (c["type"] == "MeshRenderer" && f.value("material", "") == "asphalt" && f.value("mesh", "box") == "box") road = true;
        }
        // Moving things (the car, people) and turned pieces are not the city's plan.
        if (body) return;
        // Reached only without a Rigidbody: the return above also skips the children, so a car's
        // or a person's parts never enter the plan.
        const json s = o.value("scale", json::array({1, 1, 1}));
        // Half an edge is scale times size over 2: at x = 10 with scale 4 and size 1 the box runs
        // from 8 to 12.
        auto box = [&](const json& k) {
            Solid b{path, {}, {}};
            const float c[3] = {x, y, z};
            for (int a = 0; a < 3; ++a) {
                const float half = s[a].get<float>() * k[a].get<float>() / 2;
                b.lo[a] = c[a] - half, b.hi[a] = c[a] + half;
            }
            return b;
        };
        if (solid && !turned) {
            const Solid b = box(size);
            // Judged by the top face: a solid that rises no more than 0.05 above the ground is
            // something to walk on, not an obstacle, and would otherwise sit under every place
            // checked.
            if (b.hi[1] > L::kGroundTop + 0.05f) solids.push_back(b);
        }
        // The drawn mesh is a unit box, so the scale alone gives the footprint; a collider's size
        // must not enter here.
        if (road && !turned) asphalt.push_back(box(json::array({1, 1, 1})));
        // Children of a scaled or turned object would need more than added offsets, so they are
        // left out. The mere presence of a "scale" key stops the descent, even at 1, 1, 1.
        if (o.contains("children") && !o.contains("scale") && !turned)
            for (const auto& ch : o["children"]) walk(ch, path, x, y, z);
    }
};

const CityParts& city() {
    // Built on first use and shared by the tests in this process, so the fragments are parsed
    // once. Nothing may change it after that.
    static const CityParts parts;
    return parts;
}

}  // namespace

TEST(CityLayout, NamedPlacesAndRoadPointsStandOnOpenGround) {
    const CityParts& c = city();
    // The loops below pass on empty lists, so a city that was not read must fail here first.
    ASSERT_GT(c.solids.size(), 1000u) << "the city's buildings and furniture";
    ASSERT_GT(c.points.size(), 500u) << "the teleport points";
    std::vector<Mark> places;
    for (const L::Place& p : L::kKeptClear) places.push_back({p.name, p.x, L::kGroundTop, p.z});
    for (const L::Place& p : L::kRatingTerminals) places.push_back({p.name, p.x, L::kGroundTop, p.z});
    for (const L::Home& h : L::kHomes) places.push_back({h.seller.name, h.seller.x, L::kGroundTop, h.seller.z});
    for (const L::Place& p : {L::kDealer, L::kPromptStart, L::kPromptCar}) places.push_back({p.name, p.x, L::kGroundTop, p.z});
    for (const L::P2& f : L::kFountains) places.push_back({"fountain", f.x, L::kGroundTop, f.z});
    for (const Mark& m : c.points) places.push_back(m);
    for (const Mark& m : places) {
        SCOPED_TRACE(m.name);
        // The land starts at the water's edge, which itself still counts; the other three borders
        // do not.
        EXPECT_TRUE(m.z >= L::kWaterEdgeZ && m.x > L::kWorldMinX && m.x < L::kWorldMaxX && m.z < L::kWorldMaxZ) << "on land";
        const bool fountain = m.name == "fountain";  // its own basin stands there
        // A doorway's trigger stands against its wall; the places it leads to stand clear.
        const float room = m.name.find("_door_") != std::string::npos ? 0 : 0.6f;
        for (const Solid& s : c.solids) {
            if (fountain && s.name.find("Fountain") != std::string::npos) continue;
            EXPECT_FALSE(s.contains(m.x, m.z, room)) << "inside or against " << s.name;
        }
    }
    // The kept places have their clear ring.
    for (const L::Place& p : L::kKeptClear)
        for (const Solid& s : c.solids) EXPECT_FALSE(s.contains(p.x, p.z, L::kClearRadius - 2)) << p.name << " beside " << s.name;
    // Every road point lies on asphalt.
    int roadPoints = 0;
    for (const Mark& m : c.points) {
        // The prefix must stand at the very start of the path. Room and doorway marks from
        // Interiors are dropped here, as they need no asphalt.
        if (m.name.rfind("TeleportPoints/", 0) != 0) continue;
        ++roadPoints;
        bool onAsphalt = false;
        // One piece must hold the point half a unit inside its edges. Two pieces meeting at a seam
        // do not add up: a point 0.2 from the seam fails in both unless a third covers it.
        for (const Solid& a : c.asphalt) onAsphalt |= a.contains(m.x, m.z, -0.5f);
        EXPECT_TRUE(onAsphalt) << m.name << " at " << m.x << ", " << m.z;
    }
    EXPECT_GT(roadPoints, 500);
}

TEST(CityLayout, NoTwoSolidsRunIntoOneAnother) {
    const std::vector<Solid>& s = city().solids;
    int overlaps = 0;
    // Starting j after i takes each pair once and never sets a solid against itself.
    for (size_t i = 0; i < s.size(); ++i)
        for (size_t j = i + 1; j < s.size(); ++j) {
            bool all = true;
            // Boxes overlap only if they do so on all three axes by more than 0.01. Spans 0..4 and
            // 3.995..8 count as touching, since 3.995 is not below 3.99. The loop stops at the
            // first axis that keeps them apart.
            for (int a = 0; a < 3 && all; ++a) all = s[i].lo[a] < s[j].hi[a] - 0.01f && s[j].lo[a] < s[i].hi[a] - 0.01f;
            // The count goes up before it is compared, so the total stays exact while only the
            // first 20 pairs are named.
            if (all && ++overlaps <= 20) ADD_FAILURE() << s[i].name << " runs into " << s[j].name;
        }
    EXPECT_EQ(overlaps, 0);
}

using CityDoorways = tvtest::TorvikRun;

TEST_F(CityDoorways, AWalkerGoesInThroughTheDoorAndComesBackOut) {
    // Each doorway gets a run of its own, so the lights and the player start fresh every time.
    for (const L::Doorway& d : L::kDoorways) {
        SCOPED_TRACE(d.name);
        const std::string name = d.name, lights = "Interiors/Room_" + name + "/Lights";
        // The player is put on the street point, then just inside the room's, and each time 0.9 s
        // pass before the dump so the doorway can act. The order matters: the first dump shows the
        // room before anyone has entered.
        const std::string script = "at 1 dump " + path("before.json") + "\n" +
                                   "at 1.1 place tag:Player " + std::to_string(d.street.x) + " 20.1 " + std::to_string(d.street.z) + "\n" +
                                   "at 2 dump " + path("inside.json") + "\n" +
                                   "at 2.1 place tag:Player " + std::to_string(d.room.x) + " 20.1 " + std::to_string(d.room.z + 0.6f) + "\n" +
                                   "at 3 dump " + path("outside.json") + "\nat 3.1 quit\n";
        const tvtest::ProcessResult r = playCity(script);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json before = dump("before.json"), inside = dump("inside.json"), outside = dump("outside.json");
        // A missing object is reported and read as NAN. No EXPECT_NEAR holds for NAN, so the
        // checks that follow fail instead of reading through a null pointer.
        auto at = [](const json& dump, const std::string& p) {
            const json* o = tvtest::dumpedObject(dump, p);
            EXPECT_TRUE(o) << p;
            return o ? (*o)["position"] : json::array({NAN, NAN, NAN});
        };
        EXPECT_EQ((*tvtest::dumpedObject(before, lights))["activeSelf"], false);
        const json in = at(inside, "Player");
        EXPECT_NEAR(in[0].get<float>(), d.room.x, 1);
        // The walker was put down at z + 0.6 only later, on the way out; here he stands where the
        // street door sent him, 5 further along z. With the room at z = 100 that is 104 to 106.
        EXPECT_NEAR(in[2].get<float>(), d.room.z + 5, 1);
        EXPECT_EQ((*tvtest::dumpedObject(inside, lights))["activeSelf"], true);
        const json out = at(outside, "Player");
        EXPECT_NEAR(out[0].get<float>(), d.street.x, 1);
        EXPECT_NEAR(out[2].get<float>(), d.street.z - 3, 1);  // the doors face the street to the south
        // Leaving must switch the lights off again, or a room once visited would stay lit.
        EXPECT_EQ((*tvtest::dumpedObject(outside, lights))["activeSelf"], false);
    }
}
