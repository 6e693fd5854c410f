/*
 * Checks what belongs to driving and its surroundings: the dashboard, the get-out zone, nitro,
 * exhaust, doorways, the fade from black and the car's description. A test writes state to the
 * fixture's car or to static flags such as GameControl::driving, runs frames, and reads labels,
 * rotations, positions or active objects. The dashboard tests call drive() first, so that the
 * values they write are still there when the display reads them. Ambient light is global, so the
 * doorway test resets it at the end.
 */
#include <gtest/gtest.h>

#include "core/city_fixture.h"
#include "core/blackout_display.h"
#include "core/exhaust_gas_control.h"
#include "core/int_teleport_point.h"
#include "core/nitro.h"
#include "platform/render/render_settings.h"
#include "platform/store/save_store.h"
#include "platform/ui/image.h"

using namespace tv;

namespace {

struct CarExtrasTest : tvtest::CityTest {
    // Turning on the vehicle camera is what makes the display count as driving; the door zone test
    // uses the same switch by itself.
    void drive() {
        vehicleCam->setEnabled(true);
        controller->setEnabled(false);  // the display reads the state the test writes
    }
};

TEST_F(CarExtrasTest, SpeedLabelIsCutToWholeKilometresPerHourInTheLanguage) {
    drive();
    struct Case {
        float speed, language;
        const char* text;
    };
    // 57.8 must show as 57; rounding would give 58.
    for (Case c : {Case{57.8f, 0, "57 km/h"}, Case{57.8f, 1, "57 км/ч"}, Case{0, 0, "0 km/h"}}) {
        garage->language_nomber = c.language;
        controller->speed = c.speed;
        frame();
        EXPECT_EQ(speedText->text, c.text);
    }
}

TEST_F(CarExtrasTest, GetOutButtonOnlyBelowTwentyWithTheDoorFree) {
    drive();
    struct Case {
        float speed;
        bool doorFree, shown;
    };
    // The speed limit is strict, so at exactly 20 the button is hidden. The third row shows that a
    // blocked door hides it even when the speed would allow it.
    for (Case c : {Case{19.9f, true, true}, Case{20, true, false}, Case{19.9f, false, false}, Case{0, true, true}}) {
        SCOPED_TRACE(c.speed);
        controller->speed = c.speed;
        Car_noexit_collider_controll::outcat_possible = c.doorFree;
        frame();
        EXPECT_EQ(ui->button_outcar->activeSelf(), c.shown);
    }
}

TEST_F(CarExtrasTest, NeedleAnglesFollowSpeedAndRevolutions) {
    drive();
    struct Case {
        float speed, rpm, revAngle;
    };
    // Rev angle: rpm / 20 - 175, held within -104..126.
    for (Case c : {Case{0, 900, -104}, Case{100, 3500, 0}, Case{150, 6000, 125}, Case{200, 9000, 126}}) {
        // Worked through: 900 / 20 - 175 = -130, held at -104; 3500 gives 0; 6000 gives 125, just
        // inside; 9000 gives 275, held at 126.
        SCOPED_TRACE(c.rpm);
        controller->speed = c.speed;
        controller->engineRPM = c.rpm;
        frame();
        EXPECT_NEAR(ui->thisAngle, c.revAngle, 1e-3f);
        // The speed needle turns 1.3 degrees for each km/h, from -130 at rest to 0 at 100.
        // Rotations are compared by the angle between them, so different Euler or quaternion forms
        // of the same pose are equal.
        EXPECT_LT(angleBetween(ui->speed_needle->localRotation(), quatFromEuler({0, 180, c.speed * 1.3f - 130})), 0.1f);
        EXPECT_LT(angleBetween(ui->power_needle->localRotation(), quatFromEuler({0, 180, c.revAngle * 0.9f - 10})), 0.1f);
    }
}

TEST_F(CarExtrasTest, DoorZoneIsOnOnlyWhileDrivingAndFreesWhenAnyBodyLeaves) {
    frame();
    EXPECT_FALSE(doorZone->activeSelf());
    vehicleCam->setEnabled(true);
    frame();
    ASSERT_TRUE(doorZone->activeSelf());
    run(0.5f);
    ASSERT_TRUE(Car_noexit_collider_controll::outcat_possible);
    GameObject* wall = box("SideWall", car->transformPoint({-1.6f, 0.4f, 0.3f}), {0.3f, 2, 0.5f});
    GameObject* parked = box("ParkedCar", car->transformPoint({-1.6f, 0.4f, 0.8f}), {0.3f, 1, 0.3f});
    // Kinematic, so the parked body stays where it is placed and does not fall or get pushed out
    // of the zone.
    body(parked, 1000)->setKinematic(true);
    run(0.2f);
    EXPECT_FALSE(Car_noexit_collider_controll::outcat_possible);
    // Destroying the body must count as leaving the zone, just as moving it away would.
    scene->destroy(parked);
    run(0.1f);
    // The wall is still there, yet getting out is offered again: bodies are not counted.
    EXPECT_TRUE(Car_noexit_collider_controll::outcat_possible);
    (void)wall;
}

TEST_F(CarExtrasTest, NitroTriplesPowerRaisesTheLimitAndRestoresThemExactly) {
    // Stored before the component is added, so the unlock is read from the save when nitro starts.
    store->SetInt("nitro_unlocked", 1);
    auto* nitro = car->addComponent<Nitro>();
    nitro->nitro_maxtimer = 5;
    nitro->nitro_reload_maxtimer = 10;
    nitro->nitro_button = scene->createObject("NitroButton");
    nitro->nitro_panel = scene->createObject("NitroPanel");
    controller->enginePower = 97;
    controller->maxForwardSpeed = 135;
    frame();
    EXPECT_TRUE(nitro->nitro_button->activeSelf());
    nitro->Nitro_begin();
    // The boost is applied inside the call, before any frame runs.
    EXPECT_FLOAT_EQ(controller->enginePower, 97 * 3);
    EXPECT_FLOAT_EQ(controller->maxForwardSpeed, 135 * 1.3f);
    run(4.4f);
    EXPECT_FLOAT_EQ(controller->enginePower, 97 * 3);
    EXPECT_FALSE(nitro->nitro_button->activeSelf());
    // With a maximum timer of 5 the boost is still on at 4.4 s and has ended by 4.6 s.
    run(0.2f);
    // Compared exactly, unlike the boosted values: the old numbers have to be put back as they
    // were, since dividing by 3 and 1.3 could leave a rounding error.
    EXPECT_EQ(controller->enginePower, 97);
    EXPECT_EQ(controller->maxForwardSpeed, 135);
    run(10);
    EXPECT_TRUE(nitro->nitro_button->activeSelf());
}

TEST_F(CarExtrasTest, LockedNitroShowsNeitherButtonNorPanelUntilUnlocked) {
    auto* nitro = car->addComponent<Nitro>();
    nitro->nitro_button = scene->createObject("NitroButton");
    nitro->nitro_panel = scene->createObject("NitroPanel");
    run(0.5f);
    EXPECT_FALSE(nitro->nitro_button->activeSelf());
    EXPECT_FALSE(nitro->nitro_panel->activeSelf());
    // The static flag is raised while the component is already running, so it has to be read again
    // each frame and not just at the start.
    Nitro::nitro_unlocked = true;  // the twentieth secret pack
    frame();
    EXPECT_TRUE(nitro->nitro_button->activeSelf());
}

TEST_F(CarExtrasTest, ExhaustFollowsDrivingWithinAThirdOfASecond) {
    auto* exhaust = car->addComponent<Exhaust_Gas_control>();
    exhaust->normalExhaustGas1 = scene->createObject("Smoke", car);
    // The smoke object is created active, so the component must also switch it off while nobody
    // drives.
    run(0.35f);
    EXPECT_FALSE(exhaust->normalExhaustGas1->activeSelf());
    GameControl::driving = true;
    run(0.3f);
    EXPECT_TRUE(exhaust->normalExhaustGas1->activeSelf());
}

TEST_F(CarExtrasTest, DoorwaysMoveTheWalkingPlayerAndSetTheAmbientLight) {
    GameObject* lights = scene->createObject("InteriorLights");
    lights->setLocalPosition({60, 22, 60});
    GameObject* inside = scene->createObject("InsidePoint");
    inside->setLocalPosition({60, 20.1f, 58});
    GameObject* outside = scene->createObject("OutsidePoint");
    outside->setLocalPosition({-10, 20.1f, 20});
    // Builds one door. The two direction flags are kept opposite, and both doors share the same
    // lights and player, so each can undo what the other did.
    auto doorway = [&](const std::string& name, const Vec3& pos, bool toInt, GameObject* target) {
        GameObject* o = trigger(name, "Untagged", pos, {1, 2, 1});
        auto* t = o->addComponent<Int_teleport_point>();
        t->teleport_to_int = toInt;
        t->teleport_to_city = !toInt;
        t->int_lights = lights;
        t->teleport_point = target;
        t->main_player = player;
        return t;
    };
    doorway("DoorIn", {-10, 21, 10}, true, inside);
    doorway("DoorOut", {60, 21, 64}, false, outside);
    run(0.1f);
    EXPECT_FALSE(lights->activeSelf());  // the player starts far from them

    GameControl::driving = true;
    player->setPosition({-10, 20.1f, 10});
    run(0.2f);
    EXPECT_NEAR(player->position().z, 10, 0.1f);  // driving: nothing happens

    GameControl::driving = false;
    // The player is already inside the zone when driving ends. It has to step out and come back,
    // because the door acts on entering.
    player->setPosition({-10, 20.1f, 12});
    run(0.2f);
    player->setPosition({-10, 20.1f, 10});
    run(0.2f);
    // z = 58 is the inside point's; on the way back z = 20 is the outside point's.
    EXPECT_NEAR(player->position().z, 58, 0.1f);
    EXPECT_EQ(RenderSettings::ambientLight, (Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_TRUE(lights->activeSelf());

    player->setPosition({60, 20.1f, 64});
    run(0.2f);
    EXPECT_NEAR(player->position().z, 20, 0.1f);
    EXPECT_EQ(RenderSettings::ambientLight, (Color{0.65f, 0.65f, 0.65f, 1}));
    EXPECT_FALSE(lights->activeSelf());
    RenderSettings::reset();
}

TEST_F(CarExtrasTest, InteriorLightsAreOnAtStartForAPlayerSavedInside) {
    GameObject* lights = scene->createObject("InteriorLights");
    // About 10 m from the player, which counts as being inside. No door has been used, so the
    // lights are decided at the start from the distance alone.
    lights->setLocalPosition(player->position() + Vec3(0, 2, 10));
    GameObject* o = scene->createObject("Door");
    auto* t = o->addComponent<Int_teleport_point>();
    t->int_lights = lights;
    t->main_player = player;
    frame();
    EXPECT_TRUE(lights->activeSelf());
}

TEST_F(CarExtrasTest, BlackoutFadesFromBlackAndRemovesItself) {
    GameObject* cover = scene->createObject("Blackout");
    auto* image = cover->addComponent<Image>();
    image->color = {0, 0, 0, 1};
    cover->addComponent<blackout_display>();
    run(1.0f);
    // Fading starts after 0.1 s at 0.6 per second.
    EXPECT_NEAR(image->color.a, 1 - 0.6f * 0.9f, 0.03f);
    // The alpha reaches zero at 0.1 + 1 / 0.6, about 1.77 s. After 2.2 s in total the cover must
    // be gone.
    run(1.2f);
    EXPECT_EQ(scene->findAny("Blackout"), nullptr);
}

TEST_F(CarExtrasTest, CarDescriptionWithoutAPointIsAClearSceneError) {
    GameObject* bad = scene->createObject("BrokenCar");
    auto* desc = bad->addComponent<CarDescription>();
    // valid() is asked with no field set. Each missing field gets its own line in the log, naming
    // the object, the field and what will not work.
    EXPECT_FALSE(desc->valid());
    EXPECT_TRUE(log.contains("CarDescription on 'BrokenCar': field 'handle' is not set; the car cannot be entered"));
    EXPECT_TRUE(log.contains("CarDescription on 'BrokenCar': field 'seat' is not set; the car cannot be entered"));
}

}  // namespace
