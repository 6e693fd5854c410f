/*
 * Exercises GameControl in the city scene: getting in and out, opening car parts with their
 * labels, touch inputs, jumping and the walk to the handle. A test sets fields or calls methods
 * directly, runs frames, then reads back flags, texts, rotations and cameras. GameControl::driving
 * and GameControl::jump are static, so a test that gets in more than once puts driving back
 * itself. Opening parts needs nearCar() first, because the open button works while the camera is
 * close.
 */
#include <gtest/gtest.h>

#include "core/city_fixture.h"
#include "guidance/uigame_promt.h"
#include "platform/anim/animator.h"

using namespace tv;

namespace {

struct GameControlTest : tvtest::CityTest {
    /// Camera beside the car and the 2.5 s distance check done.
    void nearCar() {
        playerCam->setEnabled(false);  // the camera stays where the test puts it
        // About 5.4 m from the car, 5 sideways and 2 up. Nearness is judged from the camera, so
        // the player can stay where it is.
        camera->setPosition(car->position() + Vec3(-5, 2, 0));
        run(2.6f);
        // A failed ASSERT here leaves nearCar() alone; the calling test goes on.
        ASSERT_TRUE(control->active_open_elements);
    }
    void pressOpen(int zone) {
        // Sets the zone value directly instead of walking the player into the trigger. A press
        // toggles, so pressing for an open part closes it.
        control->opencar_trigger_control = zone;
        frame();  // labels: openclose follows the part's state
        control->Open_Car_Elements();
        run(2.1f);
    }
};

TEST_F(GameControlTest, GetInAndOutPressesAreAtLeastThreeSecondsApart) {
    struct Case {
        float after;
        bool drivingAfterGetOut;
    };
    // The two waits lie 0.1 s to either side of the 3 s limit.
    for (Case c : {Case{2.9f, true}, Case{3.1f, false}}) {
        SCOPED_TRACE(c.after);
        // The first case ends still driving, with its timer running, so both are put back before
        // the next get-in.
        control->drivingTimer = 0;
        GameControl::driving = false;
        control->GetInVehicle();
        ASSERT_TRUE(GameControl::driving);
        run(c.after);
        control->GetOutVehicle();
        EXPECT_EQ(GameControl::driving, c.drivingAfterGetOut);
    }
}

TEST_F(GameControlTest, GetInClosesThePromptAndFreesTheDoor) {
    // Starts from the opposite value, so the true below must come from GetInVehicle. No frame runs
    // before the checks, which is why the closing timer still has its full 3 seconds.
    Car_noexit_collider_controll::outcat_possible = false;
    control->GetInVehicle();
    EXPECT_TRUE(UIGame_promt::prompt_stopactive);
    EXPECT_TRUE(Car_noexit_collider_controll::outcat_possible);
    EXPECT_TRUE(control->close_all_elements);
    EXPECT_FLOAT_EQ(control->close_all_elements_timer, 3);
}

TEST_F(GameControlTest, LabelsFollowTheZoneThePartStateAndTheLanguage) {
    nearCar();
    struct Case {
        int zone;
        bool open;
        float language;
        const char* label;
    };
    const Case cases[] = {
        {1, false, 0, "open boot"},        {1, true, 0, "close boot"},
        {1, false, 1, "открыть багажник"}, {1, true, 1, "закрыть багажник"},
        {2, false, 0, "open bonnet"},      {2, true, 1, "закрыть капот"},
        {3, false, 0, "open door"},        {4, true, 0, "close door"},
        {5, false, 1, "открыть дверь"},    {0, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        garage->language_nomber = c.language;
        control->baggageOpen = control->bonnetOpen = control->FRDoorOpen = control->BRDoorOpen = control->BLDoorOpen = c.open;
        control->opencar_trigger_control = c.zone;
        frame();
        EXPECT_EQ(openText->text, c.label);
        EXPECT_EQ(incarText->text, c.language == 1 ? "за руль" : "drive");
        EXPECT_EQ(control->button_open_carElements->activeSelf(), c.zone != 0);
        // In zone 0 all five zones are active; in zone 3 just zones[3] is. The zone 0 case follows
        // zone 5, so it also shows hidden zones coming back and the label being emptied.
        for (int z = 1; z <= 5; ++z) EXPECT_EQ(zones[z]->activeSelf(), c.zone == 0 || c.zone == z) << z;
    }
    // At the handle every part zone hides.
    control->opencar_trigger_control = 6;
    frame();
    for (int z = 1; z <= 5; ++z) EXPECT_FALSE(zones[z]->activeSelf());
}

TEST_F(GameControlTest, FarCameraLeavesTheButtonHiddenAndLabelsAlone) {
    playerCam->setEnabled(false);
    camera->setPosition(car->position() + Vec3(0, 0, 40));
    run(2.6f);
    ASSERT_FALSE(control->active_open_elements);
    control->opencar_trigger_control = 1;
    // A text that no zone produces, so it survives just when the frame writes no label.
    openText->text = "untouched";
    frame();
    EXPECT_EQ(openText->text, "untouched");
    EXPECT_FALSE(control->button_open_carElements->activeSelf());
}

TEST_F(GameControlTest, PressSwingsThePartForTwoSecondsThenFlipsItsState) {
    nearCar();
    pressOpen(1);
    EXPECT_TRUE(control->baggageOpen);
    EXPECT_LT(angleBetween(parts[1]->localRotation(), quatFromEuler({-160, 0, 0})), 0.1f);
    // The flag flips at the end of the swing, and the label is rewritten by a frame after that.
    frame();
    EXPECT_EQ(openText->text, "close boot");
}

TEST_F(GameControlTest, AllPartsCloseOnGettingInAndWhenTheCameraIsBeyondSeventyMetres) {
    enum class Why { GetIn, WalkAway };
    for (Why why : {Why::GetIn, Why::WalkAway}) {
        SCOPED_TRACE(int(why));
        // The get-in case leaves driving true. The parts must be closed again as well, since a
        // press toggles; the checks at the end of the loop cover that.
        control->drivingTimer = 0;
        GameControl::driving = false;
        nearCar();
        pressOpen(1);
        pressOpen(3);
        ASSERT_TRUE(control->baggageOpen && control->FRDoorOpen);
        control->opencar_trigger_control = 0;
        float limit = 3.05f;
        if (why == Why::GetIn) {
            control->GetInVehicle();
        } else {
            camera->setPosition(car->position() + Vec3(0, 0, 80));
            // The 8 s check comes around within 8 s, then closes within 2 s.
            limit = 10.1f;
        }
        run(limit);
        EXPECT_FALSE(control->baggageOpen);
        EXPECT_FALSE(control->FRDoorOpen);
        EXPECT_LT(angleBetween(parts[1]->localRotation(), quatFromEuler({-90, 0, 0})), 0.5f);
        EXPECT_LT(angleBetween(parts[3]->localRotation(), quatFromEuler({-90, 0, 0})), 0.5f);
    }
}

TEST_F(GameControlTest, CameraSwitchCyclesTheViews) {
    std::vector<int> views;
    for (int i = 0; i < 4; ++i) {
        control->CameraSwitch();
        views.push_back(vehicleCam->view);
    }
    // Three views exist, so the third press wraps to 0 and the fourth repeats the first.
    EXPECT_EQ(views, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(GameControlTest, TouchInputsReachTheCarAtEveryPhysicsStep) {
    controller->playerControlled = true;
    struct Case {
        float fwd, back;
        float throttle;
    };
    // With both pedals in, forward wins: 1 and -1 give 1, not 0. The back value counts when
    // forward is 0.
    for (Case c : {Case{1, -1, 1}, Case{0, -1, -1}, Case{0.5f, 0, 0.5f}}) {
        control->VehicleAccelForward(c.fwd);
        control->VehicleAccelBack(c.back);
        control->VehicleSteer(-1);
        control->VehicleHandBrake(true);
        control->VehicleShift(true);
        engine->frame(0.02f);
        EXPECT_FLOAT_EQ(controller->input.throttle, c.throttle);
        EXPECT_FLOAT_EQ(controller->input.steer, -1);
        EXPECT_TRUE(controller->input.handBrake);
        EXPECT_TRUE(controller->input.shift);
    }
}

TEST_F(GameControlTest, AJumpRequestOnFootIsTakenOnceAndCleared) {
    // The player starts 0.1 above the ground; without this second, startY would be taken in the
    // air.
    run(1);
    const float startY = player->position().y;
    control->Jumping();
    ASSERT_TRUE(GameControl::jump);
    float top = startY;
    for (int i = 0; i < 30; ++i) {
        frame();
        top = std::max(top, player->position().y);
        // Checked from the first frame on, so a single frame must take the request. If it stayed
        // set, the player could jump again on landing.
        EXPECT_FALSE(GameControl::jump);
    }
    EXPECT_GT(top, startY + 0.5f);
    run(2);
    EXPECT_NEAR(player->position().y, startY, 0.05f);  // landed, no second jump
}

TEST_F(GameControlTest, GetInThenGetOutLeavesThePlayerOnFootBesideTheCarWithThePlayerCamera) {
    run(1);
    // A point inside the handle zone, taken through the car's transform because the car may have
    // settled.
    player->setPosition(car->transformPoint({-1.6f, -0.5f, 0.6f}));
    run(0.2f);
    ASSERT_EQ(control->opencar_trigger_control, 6);
    EXPECT_TRUE(control->getInVehicle->activeSelf());
    control->GetInVehicle();
    ASSERT_TRUE(runUntilSeated());
    EXPECT_TRUE(vehicleCam->isActiveAndEnabled());
    EXPECT_FALSE(playerCam->isActiveAndEnabled());
    EXPECT_EQ(vehicleCam->target, car);
    EXPECT_TRUE(controller->playerControlled);
    EXPECT_TRUE(player->getComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(player->parent(), car->findChild("Seat"));
    EXPECT_TRUE(ui->drive_panel->activeSelf());
    // Getting out is refused within 3 s of getting in, so a full 3 s passes once seated.
    run(3);
    control->GetOutVehicle();
    run(4);
    auto* seq = player->getComponent<CarEntrySequence>();
    EXPECT_TRUE(seq->onFoot());
    EXPECT_EQ(player->parent(), nullptr);
    EXPECT_TRUE(playerCam->isActiveAndEnabled());
    EXPECT_FALSE(vehicleCam->isActiveAndEnabled());
    EXPECT_FALSE(controller->playerControlled);
    EXPECT_FALSE(player->getComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(player->getComponent<CapsuleCollider>()->enabled());
    EXPECT_LT(distance(player->position(), car->position()), 3.0f);
    EXPECT_NEAR(player->position().y, 20.1f, 0.1f);  // standing on the road
    EXPECT_NEAR(player->up().y, 1.0f, 1e-3f);  // upright
    EXPECT_TRUE(ui->walk_panel->activeSelf());
}

}  // namespace

TEST_F(GameControlTest, TheWalkToTheHandleIsAWalkWhateverPaceCameBefore) {
    run(1);
    auto* anim = player->addComponent<tv::Animator>();
    player->setPosition(car->transformPoint({-1.6f, -0.5f, 0.6f}));
    run(0.2f);
    // 1.0 is the running pace and 0.5 the walking one. The 0.1 s run below stays well within the
    // shortest walk, 0.6 s.
    anim->setFloat("Forward", 1.0f);  // ran up to the car
    control->GetInVehicle();
    run(0.1f);
    ASSERT_TRUE(anim->getBool("Walk"));
    EXPECT_FLOAT_EQ(anim->getFloat("Forward"), 0.5f) << "the player would run on the spot to the handle";
}

TEST_F(GameControlTest, TheWalkToTheHandleFromFartherOffTakesAWalkingPace) {
    run(1);
    auto* seq = player->getComponent<tv::CarEntrySequence>();
    ASSERT_TRUE(seq);
    // 2.8 m from the handle, along the car's side.
    player->setPosition(car->transformPoint({-1.3f, -0.5f, 3.4f}));
    run(0.2f);
    ASSERT_TRUE(seq->beginEntry(*car->getComponent<tv::CarDescription>(), *controller));
    // At 1.4 m/s, 1.2 s covers 1.68 m of the 2.8 m, so the walk must still be going on. The next
    // second brings the total to 2.2 s, past its end.
    run(1.2f);  // twice the shortest walk
    EXPECT_EQ(seq->stage(), tv::CarEntrySequence::Stage::WalkToHandle) << "glided to the handle";
    run(1.0f);  // 2.8 m at 1.4 m/s is 2 s
    EXPECT_NE(seq->stage(), tv::CarEntrySequence::Stage::WalkToHandle);
    EXPECT_LT(glm::length(player->position() - car->transformPoint({-1.3f, -0.45f, 0.6f})), 1.0f) << "reached the door";
}
