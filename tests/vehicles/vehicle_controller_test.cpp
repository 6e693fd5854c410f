/*
 * Drives a car built in code over a long flat road and checks the height it rests at, its speed
 * limit, braking, steering and what its wheels touch. Each driving test makes its car with car(),
 * lets it drop and settle for a moment, then sets its input and steps the engine. The gear box is
 * checked as a plain function of speed, with no scene. The last tests load scene text into a new
 * empty scene instead of the fixture's, one for the shipped city car and one for a car description
 * that lacks a point.
 */
#include <gtest/gtest.h>

#include "support/car_builder.h"
#include "support/engine_fixture.h"
#include "platform/scene/scene_loader.h"
#include "platform/vehicles/gear_box.h"

using namespace tv;

namespace {

struct VehicleTest : tvtest::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        // A long straight road, top at height 20.
        box("Road", {0, 19.5f, 400}, {20, 1, 1000});
    }
    VehicleController* car(float travel = 0.36f) {
        // The car starts above the road and falls onto it, so a test has to run a little before it
        // measures anything.
        GameObject* o = tvtest::buildCar(*scene, {0, 21, 0}, travel);
        return o->getComponent<VehicleController>();
    }
    // At rest the spring stands at half its travel. Going from 0.36 to 0.56 therefore lifts the
    // car by 0.1, not by 0.2.
    float restHeight(float travel) const { return 20 + tvtest::kWheelRadius + travel * 0.5f - tvtest::kWheelTopY; }
};

TEST_F(VehicleTest, CarRestsOnItsSuspensionAtTheHeightItsTravelGives) {
    for (float travel : {0.1f, 0.36f, 0.56f}) {
        SCOPED_TRACE(travel);
        VehicleController* c = car(travel);
        run(4);
        EXPECT_NEAR(c->gameObject().position().y, restHeight(travel), 0.02f);
        EXPECT_LT(c->speed, 0.2f);
        scene->destroy(&c->gameObject());
        frame();
    }
}

TEST_F(VehicleTest, SuspensionChangeTakesEffectOnTheLiveCar) {
    VehicleController* c = car(0.36f);
    run(3);
    // Every child of the built car must carry a wheel, as the component is used without a check
    // for null.
    for (GameObject* w : c->gameObject().children()) w->getComponent<WheelCollider>()->suspensionDistance = 0.56f;
    run(4);
    EXPECT_NEAR(c->gameObject().position().y, restHeight(0.56f), 0.02f);
}

TEST_F(VehicleTest, FullThrottleReachesTheSpeedLimitAndStaysAtIt) {
    struct Case {
        float power, limit;
    };
    for (Case k : {Case{60, 95}, Case{150, 200}}) {
        SCOPED_TRACE(k.limit);
        VehicleController* c = car();
        c->enginePower = k.power;
        c->maxForwardSpeed = k.limit;
        run(1);
        c->input.throttle = 1;
        float peak = 0;
        // Stops after 1800 frames, 30 seconds, or at z = 800, which leaves 100 m of road so that
        // the car never runs off its end.
        for (int i = 0; i < 60 * 30 && c->gameObject().position().z < 800; ++i) {
            frame();
            peak = std::max(peak, c->speed);
        }
        EXPECT_NEAR(c->speed, k.limit, 1.0f);
        // The peak is kept as well as the last speed, so a car that overshoots and then falls back
        // to the limit still fails.
        EXPECT_LT(peak, k.limit + 1.0f);
        EXPECT_NEAR(c->gameObject().position().x, 0, 0.5f);  // straight on
        scene->destroy(&c->gameObject());
        frame();
    }
}

TEST_F(VehicleTest, BrakingStopsTheCarAndItStaysStill) {
    VehicleController* c = car();
    run(1);
    c->input.throttle = 1;
    run(6);
    ASSERT_GT(c->speed, 40);
    c->input.throttle = -1;
    float t = 0;
    // The ten seconds only keep the loop from running forever if the car does not stop; the check
    // after it asks for less than four.
    while (c->speed > 0.5f && t < 10) {
        frame();
        t += 1.0f / 60;
    }
    EXPECT_LT(t, 4);
    // The brake is let go before the position is noted, so the car has to stand still with no
    // input.
    c->input.throttle = 0;
    const Vec3 stop = c->gameObject().position();
    run(5);
    EXPECT_LT(distance(c->gameObject().position(), stop), 0.05f);  // no creep
}

TEST_F(VehicleTest, SteeringMovesTowardsTheTargetByAFixedAmountPerStep) {
    VehicleController* c = car();
    run(0.2f);
    c->input.steer = 1;
    for (float expected : {0.07f, 0.14f, 0.21f}) {
        // Each frame is 0.02 s long and moves the steering by 0.07 at most.
        engine->frame(0.02f);
        EXPECT_NEAR(c->steer, expected, 1e-5f);
    }
    // From 0.21 to 0.25 is 0.04, less than one step of 0.07, so the value lands on the target and
    // does not swing past it.
    c->input.steer = 0.25f;
    engine->frame(0.02f);
    EXPECT_NEAR(c->steer, 0.25f, 1e-6f);  // closer than a step: taken outright
    // Turning right at speed bends the path towards +X.
    c->input.throttle = 1;
    run(4);
    EXPECT_GT(c->gameObject().position().x, 1.0f);
}

TEST_F(VehicleTest, WheelsNeverHitTriggersOrTheCarItself) {
    // The zone fills the space from y = 20 to y = 21 where the car comes down. Wheels that took it
    // for ground would hold the car well above the height expected.
    GameObject* zone = box("Zone", {0, 20.5f, 0}, {6, 1, 6});
    zone->getComponent<BoxCollider>()->isTrigger = true;
    VehicleController* c = car();
    run(3);
    EXPECT_NEAR(c->gameObject().position().y, restHeight(0.36f), 0.02f);
}

TEST(GearBox, GearAndRevolutionsFollowTheSpeed) {
    const GearBoxDef def;
    struct Case {
        float speed;
        int gear;
        float rpm;
    };
    // The top of a gear still belongs to it: 30 is first gear at full revolutions. 31 is one unit
    // into a second gear 25 wide, so 3200 + 3300 / 25 = 3332. 300 stays in sixth at the upper
    // limit. Reverse at 10 is a third of the way from 900 to 6500, about 2767.
    const Case cases[] = {{0, 1, 900}, {30, 1, 6500}, {31, 2, 3200 + 3300 * 1 / 25.0f}, {300, 6, 6500}, {-10, -1, 900 + 5600 / 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const GearState s = gearFor(def, c.speed);
        EXPECT_EQ(s.gear, c.gear);
        EXPECT_NEAR(s.rpm, c.rpm, 1);
    }
}

}  // namespace

namespace {

TEST_F(VehicleTest, CityCarFragmentLoadsAndTheCarSettlesOnItsWheels) {
    Scene& s = engine->loadEmptyScene("city");
    const SceneLoadResult r = loadSceneFile(s, TORVIK_ASSETS "/scenes/city/car.json");
    ASSERT_TRUE(r.ok) << r.describe();
    GameObject* car = s.findWithTag("Vehicle");
    ASSERT_NE(car, nullptr);
    for (const char* w : {"wheel_FRWheelCollider", "wheel_FLWheelCollider", "wheel_BRWheelCollider", "wheel_BLWheelCollider"}) {
        ASSERT_NE(car->findChild(w), nullptr) << w;
        EXPECT_NE(car->findChild(w)->getComponent<WheelCollider>(), nullptr);
    }
    EXPECT_NE(car->findChild("carpoint_player_spawn"), nullptr);
    EXPECT_NE(s.findWithTag("Player"), nullptr);
    EXPECT_NE(s.find("Main Camera"), nullptr);
    // The city's ground at the car's start point.
    GameObject* ground = s.createObject("Ground");
    ground->setLocalPosition({1034.5f, 19.5f, 1083.23f});
    ground->addComponent<BoxCollider>()->size = {200, 1, 200};
    for (int i = 0; i < 180; ++i) engine->frame(1.0f / 60);
    // Ground at 20, plus the wheel's radius of 0.33, plus half of a suspension travel of 0.36.
    EXPECT_NEAR(car->position().y, 20 + 0.33f + 0.18f, 0.03f);
    // Warnings are let through; one error anywhere in the log fails the test.
    for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace

namespace {

TEST_F(VehicleTest, ACarDescriptionWithoutItsPointsIsRefusedAtLoad) {
    const std::string full = R"("handle": "Car/Handle", "door": "Car/Door", "seat": "Car/Seat")";
    struct Case {
        const char* missing;
        std::string fields;
    };
    // A point given as null, like the door here, has to be refused just as one left out.
    const Case cases[] = {
        {"handle", R"("door": "Car/Door", "seat": "Car/Seat")"},
        {"door", R"("handle": "Car/Handle", "door": null, "seat": "Car/Seat")"},
        {"seat", R"("handle": "Car/Handle", "door": "Car/Door")"},
    };
    auto scene = [](const std::string& fields) {
        return R"({"scene": "car", "objects": [{"name": "Car", "components": [{"type": "CarDescription", "fields": {)" +
               fields + R"(}}], "children": [{"name": "Handle"}, {"name": "Door"}, {"name": "Seat"}]}]})";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        Scene& s = engine->loadEmptyScene("car");
        const SceneLoadResult r = loadSceneText(s, scene(c.fields), "car.json");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.objectPath, "Car");
        EXPECT_EQ(r.field, std::string("CarDescription.") + c.missing);
        // A refused load must leave nothing behind, not even the car object whose component was at
        // fault.
        EXPECT_TRUE(s.roots().empty());
    }
    Scene& s = engine->loadEmptyScene("car");
    // The same scene with all three points loads, which shows that the refusals above came from
    // the missing field alone.
    EXPECT_TRUE(loadSceneText(s, scene(full), "car.json").ok);
}

}  // namespace
