// The player's car in the shipped city, through the real binary: its lids and doors swing to
// the angles the game asks for, the seated driver is inside the body, the brake and reversing
// lamps light as the car is driven, and the car's meshes are sound.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "app/torvik_run.h"
#include "platform/base/math.h"
#include "platform/render/packed_mesh.h"

using nlohmann::json;

namespace {

const std::filesystem::path kCity = std::filesystem::path(TORVIK_ASSETS) / "scenes/city";

tv::Quat rotationOf(const json& o) {
    return tv::quatFromEuler({o["rotation"][0].get<float>(), o["rotation"][1].get<float>(), o["rotation"][2].get<float>()});
}

tv::Vec3 positionOf(const json& o) {
    return {o["position"][0].get<float>(), o["position"][1].get<float>(), o["position"][2].get<float>()};
}

float degreesBetween(const tv::Quat& a, const tv::Quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

/// The world spot of a point given in the car's own space, from a dump of the car.
tv::Vec3 carPoint(const json& car, tv::Vec3 local) { return positionOf(car) + rotationOf(car) * local; }

struct CityCar : tvtest::TorvikRun {
    const json* object(const json& dump, const std::string& path) {
        const json* o = tvtest::dumpedObject(dump, path);
        EXPECT_TRUE(o) << path;
        return o;
    }
};

TEST_F(CityCar, EveryLidAndDoorSwingsToItsOpenAngle) {
    // The car where the city starts it; the player steps into each part's zone and presses open.
    struct Part {
        const char* path;
        tv::Vec3 zone;      // standing spot, car space (the part's trigger)
        tv::Vec3 openEuler; // the part's local rotation when open
    };
    const Part parts[] = {{"PlayerCar/car_baggage", {0, 0, -2.8f}, {-160, 0, 0}},
                          {"PlayerCar/car_bonnet", {0, 0, 2.8f}, {-30, 0, 0}},
                          {"PlayerCar/car_FR_door", {1.5f, 0, 0.6f}, {-90, -70, 0}},
                          {"PlayerCar/car_BR_door", {1.5f, 0, -0.6f}, {-90, -70, 0}},
                          {"PlayerCar/car_BL_door", {-1.5f, 0, -0.6f}, {-90, 70, 0}}};
    // Where the car stands at rest (it settles on its wheels in the first second).
    const tvtest::ProcessResult settle = playCity("at 2 dump " + path("settled.json") + "\nat 2.1 quit\n");
    ASSERT_EQ(settle.exitCode, 0) << settle.err;
    const json settled = dump("settled.json");
    const json* car = object(settled, "PlayerCar");
    ASSERT_TRUE(car);
    std::string script;
    double t = 2;
    for (const Part& p : parts) {
        const tv::Vec3 at = carPoint(*car, p.zone);
        script += "at " + std::to_string(t) + " place tag:Player " + std::to_string(at.x) + " " + std::to_string(at.y - 0.3f) +
                  " " + std::to_string(at.z) + "\n";
        script += "at " + std::to_string(t + 0.5) + " call type:GameControl GameControl Open_Car_Elements\n";
        t += 3;  // the swing takes two seconds
    }
    script += "at " + std::to_string(t) + " dump " + path("open.json") + "\nat " + std::to_string(t + 0.1) + " quit\n";
    const tvtest::ProcessResult r = playCity(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json open = dump("open.json");
    const json* carNow = object(open, "PlayerCar");
    ASSERT_TRUE(carNow);
    for (const Part& p : parts) {
        const json* part = object(open, p.path);
        if (!part) continue;
        const tv::Quat expected = rotationOf(*carNow) * tv::quatFromEuler(p.openEuler);
        EXPECT_LT(degreesBetween(rotationOf(*part), expected), 2.0f) << p.path << " is not open";
        // And its panel swings with it: the visual part is a child of the hinge.
        const json* visual = tvtest::dumpedObject(open, std::string(p.path) + (std::string(p.path).ends_with("door") ? "/panel" : "/lid"));
        ASSERT_TRUE(visual) << p.path;
        EXPECT_LT(degreesBetween(rotationOf(*visual), expected), 2.0f) << p.path;
    }
}

TEST_F(CityCar, TheDriverSitsInsideAndTheLampsFollowThePedals) {
    const std::string gc = "call type:GameControl GameControl ";
    const tvtest::ProcessResult r = playCity("at 0.5 place tag:Player 1035.8 20.3 1084.0 216\n"
                                             "at 1 " + gc + "GetInVehicle\n"
                                             "at 9 dump " + path("seated.json") + "\n"
                                             "at 9 " + gc + "VehicleAccelForward 1\n"
                                             "at 11.5 dump " + path("driving.json") + "\n"
                                             "at 12 " + gc + "VehicleAccelForward 0\n"
                                             "at 12 " + gc + "VehicleAccelBack -1\n"
                                             "at 12.3 dump " + path("braking.json") + "\n"
                                             "at 17 dump " + path("reversing.json") + "\n"
                                             "at 17.1 " + gc + "VehicleAccelBack 0\n"
                                             "at 17.3 dump " + path("coasting.json") + "\n"
                                             "at 17.4 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // Seated: inside the body's footprint, above its floor and below its roof.
    const json seated = dump("seated.json");
    const json* player = object(seated, "PlayerCar/DriverSeat/Player");
    const json* car = object(seated, "PlayerCar");
    ASSERT_TRUE(player && car);
    const tv::Vec3 local = glm::inverse(rotationOf(*car)) * (positionOf(*player) - positionOf(*car));
    EXPECT_LT(std::abs(local.x), 0.8f) << "within the sides";
    EXPECT_LT(local.x, 0.0f) << "on the driver's side, behind the wheel";
    EXPECT_GT(local.z, -1.3f);
    EXPECT_LT(local.z, 0.86f) << "behind the windscreen";
    EXPECT_GT(local.y, -0.2f) << "above the floor";

    struct Moment {
        const char* file;
        bool braking, reversing;
    };
    const Moment moments[] = {{"driving.json", false, false},
                              {"braking.json", true, false},
                              {"reversing.json", false, true},
                              {"coasting.json", false, false}};
    for (const Moment& m : moments) {
        const json d = dump(m.file);
        const json* lights = tvtest::dumpedFields(d, "PlayerCar", "CarLights");
        const json* speed = tvtest::dumpedFields(d, "PlayerCar", "VehicleController");
        ASSERT_TRUE(lights && speed) << m.file;
        EXPECT_GT((*speed)["speed"].get<float>(), 3.0f) << m.file << ": the car is moving";
        EXPECT_EQ((*lights)["braking"], m.braking) << m.file;
        EXPECT_EQ((*lights)["reversing"], m.reversing) << m.file;
        const json* brake = object(d, "PlayerCar/Body/brake_lights_lit");
        const json* reverse = object(d, "PlayerCar/Body/reverse_lights_lit");
        ASSERT_TRUE(brake && reverse);
        EXPECT_EQ((*brake)["activeSelf"], m.braking) << m.file << ": the brake lamps' lit covers";
        EXPECT_EQ((*reverse)["activeSelf"], m.reversing) << m.file << ": the reversing lamps' lit covers";
    }
}

/// Every mesh a renderer of the fragment names, with the object path for messages.
void namedMeshes(const json& objects, const std::string& base, std::vector<std::pair<std::string, std::string>>& out) {
    for (const json& o : objects) {
        const std::string path = base + "/" + o.value("name", "");
        for (const json& c : o.value("components", json::array()))
            if (c["type"] == "MeshRenderer") out.emplace_back(path, c["fields"].value("mesh", "box"));
        namedMeshes(o.value("children", json::array()), path, out);
    }
}

// That they are what tools/cargen writes, the regeneration test checks.
TEST_F(CityCar, TheCarsMeshesAllHold) {
    const json meshes = json::parse(tvtest::readFile(kCity / "car_meshes.json"));
    // Every described mesh is sound data, and every renderer of the car, the garage and the
    // traffic templates names a mesh that exists.
    std::set<std::string> known = {"box", "cylinder", "sphere", "capsule", "plane"};
    for (const json& o : meshes["objects"][0]["children"]) {
        const json& c = o["components"][0];
        if (c["type"] != "PackedMesh") continue;
        const json& f = c["fields"];
        EXPECT_EQ(tv::checkPackedMesh(f["data"]), "") << f["meshName"];
        EXPECT_GT(f["data"]["t"].size(), 0u) << f["meshName"];
        known.insert(f["meshName"].get<std::string>());
    }
    std::vector<std::pair<std::string, std::string>> used;
    namedMeshes(json::parse(tvtest::readFile(kCity / "car.json"))["objects"], "", used);
    namedMeshes(json::parse(tvtest::readFile(kCity / "garage.json"))["objects"], "", used);
    namedMeshes(meshes["templates"], "templates", used);
    for (const auto& [object, mesh] : used) EXPECT_TRUE(known.count(mesh)) << object << " names no mesh '" << mesh << "'";
    EXPECT_EQ(meshes["templates"].size(), 3u) << "three traffic body shapes";
}

TEST_F(CityCar, ABrokenCarMeshRefusesTheCityWithTheMeshNamed) {
    // The shipped city with one car mesh spoiled at a time: the scene loader refuses the file
    // before anything is built and says which mesh and what is wrong.
    std::filesystem::copy(kCity.parent_path(), dir / "scenes", std::filesystem::copy_options::recursive);
    const std::filesystem::path meshesFile = dir / "scenes/city/car_meshes.json";
    const std::string original = tvtest::readFile(meshesFile);
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        std::string said;
    };
    const Case cases[] = {
        {"index out of range", [](json& d) { d["t"][4] = 999999; }, "triangle 1 uses vertex 999999 of"},
        {"half a corner", [](json& d) { d["v"].erase(d["v"].size() - 1); }, "v: expected whole x, y, z triples"},
        {"a word for a number", [](json& d) { d["v"][7] = "seven"; }, "v: element 7 is not a coordinate"},
        {"no triangles", [](json& d) { d.erase("t"); }, "t: expected a list"},
    };
    for (const Case& c : cases) {
        json meshes = json::parse(original);
        for (json& o : meshes["objects"][0]["children"])
            if (o["name"] == "sedan_body") c.spoil(o["components"][0]["fields"]["data"]);
        tvtest::writeFile(meshesFile, meshes.dump());
        const tvtest::ProcessResult r = run({"--headless", "--scene", path("scenes/city.json"), "--save", path("save.db")});
        EXPECT_EQ(r.exitCode, 2) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("car_meshes.json"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("object 'CarMeshes/sedan_body', field 'PackedMesh.data'"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
    }
    // Sound again, it loads.
    tvtest::writeFile(meshesFile, original);
    EXPECT_EQ(run({"--headless", "--scene", path("scenes/city.json"), "--seconds", "0", "--save", path("save.db")}).exitCode, 0);
}

}  // namespace

TEST_F(CityCar, TheGetInButtonShowsAlongTheDriversSideAndGetsIn) {
    // Where the car stands at rest.
    const tvtest::ProcessResult settle = playCity("at 2 dump " + path("settled.json") + "\nat 2.1 quit\n");
    ASSERT_EQ(settle.exitCode, 0) << settle.err;
    const json settled = dump("settled.json");
    const json* car = object(settled, "PlayerCar");
    ASSERT_TRUE(car);
    const float carYaw = (*car)["rotation"][1].get<float>();
    struct Spot {
        const char* name;
        tv::Vec3 at;  // standing spot, car space
        bool getsIn;
    };
    const Spot spots[] = {{"at the handle", {-1.3f, 0, 0.6f}, true},
                          {"a stride out from the door", {-2.4f, 0, 0.6f}, true},
                          {"by the door's hinge", {-1.4f, 0, 1.5f}, true},
                          {"by the front wheel", {-1.5f, 0, 2.1f}, true},
                          {"by the door's rear edge", {-1.6f, 0, 0.1f}, true},
                          {"at the passenger's door", {1.5f, 0, 0.6f}, false},
                          {"behind the boot", {0, 0, -2.9f}, false}};
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.name);
        const tv::Vec3 at = carPoint(*car, s.at);
        // Facing along the car, as a player walking up would.
        const std::string place = "at 2 place tag:Player " + std::to_string(at.x) + " " + std::to_string(at.y - 0.3f) + " " +
                                  std::to_string(at.z) + " " + std::to_string(carYaw) + "\n";
        const tvtest::ProcessResult r = playCity(place + "at 2.5 dump " + path("near.json") +
                                                 "\nat 2.6 call type:GameControl GameControl GetInVehicle\n"
                                                 "at 9 dump " + path("after.json") + "\nat 9.1 quit\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json near = dump("near.json");
        const json* button = object(near, "UI_game/Panel_walk/Button_get_in");
        ASSERT_TRUE(button);
        EXPECT_EQ((*button)["activeInHierarchy"], s.getsIn) << "the get-in button";
        const json after = dump("after.json");
        const json* driving = tvtest::dumpedFields(after, "PlayerCar", "VehicleController");
        ASSERT_TRUE(driving);
        EXPECT_EQ((*driving)["playerControlled"], s.getsIn) << "driving";
        EXPECT_EQ(tvtest::dumpedObject(after, "PlayerCar/DriverSeat/Player") != nullptr, s.getsIn) << "in the seat";
    }
}
