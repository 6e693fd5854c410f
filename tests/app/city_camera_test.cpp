// The follow cameras in the shipped city, through the real binary: the right stick (a script's
// axis) turns the view around the player and around the car, and it eases back behind. And the
// seated driver is drawn inside the car.
#include <gtest/gtest.h>

#include <cmath>

#include "app/torvik_run.h"
#include "platform/anim/animator.h"
#include "platform/anim/people_library.h"
#include "platform/render/mesh_data.h"

using nlohmann::json;

namespace {

struct CityCamera : tvtest::TorvikRun {
    /// Heading from the main camera to `target`, degrees, less the target's own heading.
    static float viewAngle(const json& dump, const std::string& target) {
        const json* cam = tvtest::dumpedObject(dump, "Main Camera");
        const json* t = tvtest::dumpedObject(dump, target);
        EXPECT_TRUE(cam && t) << target;
        if (!cam || !t) return NAN;
        const float dx = (*t)["position"][0].get<float>() - (*cam)["position"][0].get<float>();
        const float dz = (*t)["position"][2].get<float>() - (*cam)["position"][2].get<float>();
        const float d = std::atan2(dx, dz) * 57.29578f - (*t)["rotation"][1].get<float>();
        return std::remainder(d, 360.0f);
    }
    static float orbitYaw(const json& dump, const char* camera) {
        const json* f = tvtest::dumpedFields(dump, "Main Camera", camera);
        EXPECT_TRUE(f && f->contains("orbitYaw")) << camera;
        return f && f->contains("orbitYaw") ? (*f)["orbitYaw"].get<float>() : NAN;
    }
};

TEST_F(CityCamera, TheStickTurnsTheViewAroundThePlayerAndTheCarAndItEasesBack) {
    // On foot from the first-run start; then in the car at its start place.
    const tvtest::ProcessResult r = playCity("at 2 axis LookHorizontal 1\n"
                                             "at 2.5 axis LookHorizontal 0\n"
                                             "at 2.6 dump " + path("foot_turned.json") + "\n"
                                             "at 6 dump " + path("foot_back.json") + "\n"
                                             "at 6.5 place tag:Player 1035.8 20.3 1084.0 216\n"
                                             "at 7 call type:GameControl GameControl GetInVehicle\n"
                                             "at 14 axis LookHorizontal -1\n"
                                             "at 14.5 axis LookHorizontal 0\n"
                                             "at 14.6 dump " + path("car_turned.json") + "\n"
                                             "at 19 dump " + path("car_back.json") + "\n"
                                             "at 19.1 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // Half a second of full stick at 150 degrees a second.
    const json footTurned = dump("foot_turned.json"), footBack = dump("foot_back.json");
    EXPECT_NEAR(orbitYaw(footTurned, "PlayerFollowCamera"), 75, 3);
    EXPECT_NEAR(orbitYaw(footBack, "PlayerFollowCamera"), 0, 0.5f);
    EXPECT_NEAR(viewAngle(footBack, "Player"), 0, 2) << "back behind the player";

    const json carTurned = dump("car_turned.json"), carBack = dump("car_back.json");
    const json* driving = tvtest::dumpedFields(carTurned, "Main Camera", "VehicleFollowCamera");
    ASSERT_TRUE(driving);
    ASSERT_EQ(driving->value("target", ""), "PlayerCar");
    EXPECT_NEAR(orbitYaw(carTurned, "VehicleFollowCamera"), -75, 3);
    EXPECT_NEAR(viewAngle(carTurned, "PlayerCar"), -75, 5) << "the camera itself went round";
    EXPECT_NEAR(orbitYaw(carBack, "VehicleFollowCamera"), 0, 0.5f);
    EXPECT_NEAR(viewAngle(carBack, "PlayerCar"), 0, 2);
}

/// The shipped car fragment's description of a root object or one of its descendants.
const json* carPart(const json& car, const std::vector<std::string>& path) {
    static const json kNone = json::array();
    const json* list = &car["objects"];
    const json* found = nullptr;
    for (const std::string& name : path) {
        found = nullptr;
        for (const auto& o : *list) {
            if (o.value("name", "") == name) found = &o;
        }
        if (!found) return nullptr;
        list = found->contains("children") ? &(*found)["children"] : &kNone;
    }
    return found;
}

/// Height of the roof panel's underside above the cabin object, from the mesh the shipped car
/// fragments describe for it.
float roofUnderside(const json& cabin) {
    std::string mesh;
    for (const auto& c : cabin["components"])
        if (c["type"] == "MeshRenderer") mesh = c["fields"].value("mesh", "");
    const json meshes = json::parse(tvtest::readFile(std::filesystem::path(TORVIK_ASSETS) / "scenes/city/car_meshes.json"));
    for (const auto& o : meshes["objects"][0]["children"]) {
        const auto& c = o["components"][0];
        if (c["type"] != "PackedMesh" || c["fields"]["meshName"] != mesh) continue;
        const json& v = c["fields"]["data"]["v"];
        float under = 1e9f;
        for (size_t i = 1; i < v.size(); i += 3) under = std::min(under, v[i].get<float>());
        return under;
    }
    ADD_FAILURE() << "no mesh '" << mesh << "' for the cabin";
    return 0;
}

TEST_F(CityCamera, TheSeatedDriversHeadStaysUnderTheRoof) {
    const tvtest::ProcessResult r = playCity("at 0.5 place tag:Player 1035.8 20.3 1084.0 216\n"
                                             "at 1 call type:GameControl GameControl GetInVehicle\n"
                                             "at 9 dump " + path("seated.json") + "\n"
                                             "at 9.1 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json d = dump("seated.json");
    const json* player = tvtest::dumpedObject(d, "PlayerCar/DriverSeat/Player");
    const json* cabin = tvtest::dumpedObject(d, "PlayerCar/Body/body_cabin");
    ASSERT_TRUE(player) << "the player sits in the seat";
    ASSERT_TRUE(cabin);
    for (int axis : {0, 2}) ASSERT_NEAR((*cabin)["rotation"][axis].get<float>(), 0, 2) << "the car stands level";

    // Sizes from the shipped car: the driver's figure and the cabin box with its roof.
    const json car = json::parse(tvtest::readFile(std::filesystem::path(TORVIK_ASSETS) / "scenes/city/car.json"));
    const json* figure = carPart(car, {"Player"});
    const json* cabinDesc = carPart(car, {"PlayerCar", "Body", "body_cabin"});
    ASSERT_TRUE(figure && cabinDesc);
    // The driver is the shipped body in the driving pose: its head's top over the seat.
    std::string body;
    for (const auto& c : (*figure)["components"])
        if (c["type"] == "SkinnedMeshRenderer") body = c["fields"].value("body", "");
    ASSERT_FALSE(body.empty()) << "the check knows the skinned figure only";
    tv::PeopleLibrary people;
    people.load(std::filesystem::path(TORVIK_ASSETS) / "people");
    ASSERT_TRUE(people.hasRig() && people.body(body) && people.controller("player"));
    EXPECT_EQ((*tvtest::dumpedFields(d, "PlayerCar/DriverSeat/Player", "Animator"))["state"], "drive");
    tv::Animator driver;
    driver.state = "drive";
    driver.setBool("Sit", true);  // seated, as the entry sequence leaves it
    driver.bind(people, *people.controller("player"));
    const int headBone = driver.boneIndex("head");
    const float scale = people.body(body)->height / tv::rigHeight(people.rig());
    const float headTop = driver.bonePosition(headBone).y + tv::rigHeight(people.rig()) - people.rig().bones[headBone].head.y;
    const float head = (*player)["position"][1].get<float>() + headTop * scale;
    const float roof = (*cabin)["position"][1].get<float>() + roofUnderside(*cabinDesc);
    EXPECT_LT(head, roof - 0.05f) << "head " << head << ", roof " << roof;
}

}  // namespace
