// The player's car in the shipped city, driven by a script through the touch controls and seen
// from outside in state dumps: it drives off, stops on the hand brake and rests on its springs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/dump_lookup.h"
#include "app/torvik_run.h"

using nlohmann::json;

namespace {

using tvtest::field;
using tvtest::objectAt;

struct ShippedCityCar : tvtest::TorvikRun {
    json car(const json& dump) const {
        const json* o = objectAt(dump, "PlayerCar");
        return o ? *o : json();
    }
    float controller(const json& dump, const std::string& name) const {
        const json* o = objectAt(dump, "PlayerCar");
        const json* f = o ? field(*o, "VehicleController", name) : nullptr;
        return f && f->is_number() ? f->get<float>() : -1;
    }
};

TEST_F(ShippedCityCar, DrivesOffStopsOnTheHandBrakeAndRestsOnItsSprings) {
    const std::string control = "call type:GameControl GameControl ";
    const std::string script = "at 0.5 place tag:Player 1036.6 20.0 1083.9 270\n"
                               "at 1 " + control + "GetInVehicle\n"
                               "at 5 " + control + "VehicleAccelForward 1\n"
                               "at 11 dump " + path("driving.json") + "\n"
                               "at 11 " + control + "VehicleAccelForward 0\n"
                               "at 11 " + control + "VehicleHandBrake true\n"
                               "at 16 dump " + path("stopped.json") + "\n"
                               "at 16 quit\n";
    const tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--save", path("save.db"), "--seconds", "20",
                                         "--script", file("script.txt", script)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json driving = dump("driving.json");
    const json stopped = dump("stopped.json");
    ASSERT_TRUE(car(driving).is_object());
    const float startX = 1034.5f;  // where the city parks it
    EXPECT_EQ(field(car(driving), "VehicleController", "playerControlled")->get<bool>(), true);
    EXPECT_GT(controller(driving, "speed"), 10);
    EXPECT_GT(car(driving)["position"][0].get<float>() - startX, 10);
    EXPECT_LT(controller(stopped, "speed"), 0.5f);

    // The wheels' rays find the road, not the car's own body: it rides at its parked height, and
    // each drawn wheel hangs below its wheel by the share of the travel its spring is pressed.
    for (const json* dumpOf : {&driving, &stopped}) {
        EXPECT_NEAR(car(*dumpOf)["position"][1].get<float>(), 20.51f, 0.05f);
    }
    int wheels = 0;
    for (const auto& o : stopped["objects"]) {
        const json* travel = field(o, "WheelCollider", "suspensionDistance");
        if (!travel || o["path"].get<std::string>().rfind("PlayerCar/", 0) != 0) continue;
        ++wheels;
        const json* drawn = objectAt(stopped, field(o, "WheelCollider", "visual")->get<std::string>());
        ASSERT_NE(drawn, nullptr) << o["path"];
        const float pressed = travel->get<float>() * field(o, "WheelCollider", "targetPosition")->get<float>();
        EXPECT_NEAR(o["position"][1].get<float>() - (*drawn)["position"][1].get<float>(), pressed, 0.01f) << o["path"];
    }
    EXPECT_EQ(wheels, 4);
}

}  // namespace
