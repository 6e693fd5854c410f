/*
 * Checks Game_controller in a loaded scene: placing the car and player at start, saving on timers
 * and on quit, bringing back whatever leaves the world, the lost-car button and teleport, the
 * minimap marker and the horn. Values that the start should read go into store before start();
 * after it, runUntil() stops just short of or just past a timer. The wallet and the distance check
 * work every 2 s, the position records every 2.5 s. Recorded and live places are separate, and a
 * corrected place is stored one cycle later.
 */
#include "core/game_controller.h"

#include "core/game_control.h"
#include "core/world_fixture.h"
#include "garage/garage_controller.h"
#include "guidance/uigame_promt.h"
#include "platform/vehicles/follow_cameras.h"

using namespace tv;
using tvtest::expectNear;

namespace {

class GameControllerTest : public tvtest::WorldFixture {
protected:
    Game_controller* gc = nullptr;
    // Each call loads the scene again and refreshes gc, so times given to runUntil() count from
    // the latest call. ASSERT cannot be used in a function that returns a value, so a null gc is
    // reported but does not stop the test.
    Scene& start() {
        Scene& s = load("core/world_state.json");
        gc = s.findComponent<Game_controller>();
        EXPECT_NE(gc, nullptr);
        return s;
    }
    GameObject& car() { return object("Car"); }
    GameObject& player() { return object("Player"); }
    GameObject& camera() { return object("Main Camera"); }
    // Puts the player far from the car, on solid ground.
    void playerAwayFromCar(const Vec3& p = {1100, 20, 1100}) { player().setLocalPosition(p); }
};

TEST_F(GameControllerTest, FirstRunPlacesCarAndPlayerAtStartPoints) {
    start();
    // With an empty store the places come from the controller, not from the scene, where the
    // player stands at (5, 5, 5).
    expectNear(car().localPosition(), {1034.5f, 20.65f, 1083.23f});
    EXPECT_NEAR(car().localEulerAngles().y, 126.3f, 1e-3);
    expectNear(player().localPosition(), {1068.53f, 20.8f, 1085.11f});
    EXPECT_NEAR(player().localEulerAngles().y, 271.5f, 1e-3);
    // The record keeps the height without the placing lift.
    expectNear(gc->player_position, {1068.53f, 20.3f, 1085.11f});
    EXPECT_EQ(object("Main Camera").getComponent<PlayerFollowCamera>()->target, &player());
    EXPECT_EQ(engine->clock().targetFrameRate, 60);
    EXPECT_FALSE(object("Canvas/FindCarButton").activeSelf());
    EXPECT_FALSE(object("Canvas/ErrorFindCarPanel").activeSelf());
}

TEST_F(GameControllerTest, StoredPlacesGetTheirHeightLifts) {
    store->SetFloat("player_posX", 500);
    store->SetFloat("player_posY", 20);
    store->SetFloat("player_posZ", 600);
    store->SetFloat("player_rotY", 90);
    // 0 says the player was on foot, which makes the stored place count. A 1 would put the player
    // beside the car.
    store->SetInt("player_incar", 0);
    store->SetFloat("maincar_posX", 700);
    store->SetFloat("maincar_posY", 20);
    store->SetFloat("maincar_posZ", 800);
    store->SetFloat("maincar_rotY", 45);
    start();
    expectNear(player().localPosition(), {500, 21, 600});
    EXPECT_NEAR(player().localEulerAngles().y, 90, 1e-3);
    expectNear(car().localPosition(), {700, 20.5f, 800});
    EXPECT_NEAR(car().localEulerAngles().y, 45, 1e-3);
    // The records are the places as stored, so a quit before the first check writes them back.
    expectNear(gc->player_position, {500, 20, 600});
    expectNear(gc->maincar_position, {700, 20, 800});
    EXPECT_NEAR(gc->maincar_rotation.y, 45, 1e-3);
    // The player was lifted by 1 and the car by 0.5. If the lifted heights were recorded, each
    // quit and start would raise the player further: 20, 21, 22.
    engine->quit();
    EXPECT_FLOAT_EQ(store->GetFloat("player_posY"), 20);
    EXPECT_FLOAT_EQ(store->GetFloat("maincar_posY"), 20);
    EXPECT_FLOAT_EQ(store->GetFloat("maincar_posX"), 700);
    EXPECT_FLOAT_EQ(store->GetFloat("maincar_rotY"), 45);
}

TEST_F(GameControllerTest, PlayerWhoWasDrivingStartsOnFootBesideTheCar) {
    struct Case {
        int incar;
        bool atSpawnPoint;
    };
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.incar);
        store->DeleteAll();
        store->SetInt("player_incar", c.incar);
        // Just the car's heading is stored, so a player facing 200 must have taken it from the
        // car.
        store->SetFloat("maincar_rotY", 200);
        start();
        const Vec3 spawn = object("Car/carpoint_player_spawn").position();
        if (c.atSpawnPoint) {
            expectNear(player().position(), spawn);
            EXPECT_NEAR(player().localEulerAngles().y, 200, 1e-3);
        } else if (c.incar == 0) {
            expectNear(player().localPosition(), {1068.53f, 20.8f, 1085.11f});
        } else {
            // Any other value leaves the player where the scene put it.
            expectNear(player().localPosition(), {5, 5, 5});
        }
    }
}

TEST_F(GameControllerTest, DropsAlreadyPickedUpAreRemoved) {
    // Save keys hold the plain number and object names two digits: wheel3 removes Drop_wheel03.
    // The start must also cope with a key that has no object.
    store->SetInt("unlock_wheel3_save", 1);
    store->SetInt("unlock_spoiler3_save", 7);  // presence keys count whatever their value
    store->SetInt("unlock_wheel6_save", 1);    // has no drop object in the city
    Scene& s = start();
    run(1.0 / 60);
    EXPECT_EQ(s.findAny("Drop_wheel03"), nullptr);
    EXPECT_EQ(s.findAny("Drop_spoiler03"), nullptr);
    for (const char* kept : {"Drop_wheel04", "Drop_wheel05", "Drop_spoiler02"}) EXPECT_NE(s.findAny(kept), nullptr) << kept;
}

TEST_F(GameControllerTest, WalletIsStoredEveryTwoSeconds) {
    start();
    Garage_controller::moneys = 150;
    Garage_controller::gold_parts = 3;
    runUntil(1.95);
    EXPECT_FALSE(store->HasKey("moneys_save"));
    runUntil(2.01);
    EXPECT_EQ(store->GetInt("moneys_save"), 150);
    EXPECT_EQ(store->GetInt("goldparts_save"), 3);
}

TEST_F(GameControllerTest, CarRecordIsWrittenBeforeItIsCorrected) {
    start();
    playerAwayFromCar();
    car().setLocalPosition({1200, 5, 1300});
    // Just past the first 2.5 s cycle. A height of 5 is below the limit of 10, so the car is
    // lifted to 21; correcting before saving would store 21 already here.
    runUntil(2.51);
    // This cycle stores the sunken car and lifts it; the next one stores the lifted place.
    EXPECT_FLOAT_EQ(store->GetFloat("maincar_posY"), 5);
    expectNear(car().localPosition(), {1200, 21, 1300});
    runUntil(5.01);
    EXPECT_FLOAT_EQ(store->GetFloat("maincar_posY"), 21);
    EXPECT_TRUE(log.contains("save_car_position"));
}

TEST_F(GameControllerTest, WorldEdgesAndRescueRules) {
    struct Case {
        const char* what;
        Vec3 car;
        Vec3 carAfter;
    };
    // The limits are inclusive: X from -500 to 2500, Z from -570 to 2500, height from 10. A car
    // outside X or Z goes to a fixed point, while one inside but too low keeps its X and Z and
    // gets height 21.
    const Case cases[] = {
        {"height exactly 10 stays", {1000, 10, 1000}, {1000, 10, 1000}},
        {"X edge -500 is inside", {-500, 20, 1000}, {-500, 20, 1000}},
        {"X edge 2500 is inside", {2500, 20, 1000}, {2500, 20, 1000}},
        {"Z edge -570 is inside", {1000, 20, -570}, {1000, 20, -570}},
        {"Z edge 2500 is inside", {1000, 20, 2500}, {1000, 20, 2500}},
        {"beyond X goes to the rescue point", {2500.5f, 20, 1000}, {1040.6f, 21, 1074.5f}},
        {"beyond Z goes to the rescue point", {1000, 20, -571}, {1040.6f, 21, 1074.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the place saved in the case before would be loaded as the car's stored
        // place.
        store->DeleteAll();
        start();
        playerAwayFromCar();
        car().setLocalPosition(c.car);
        car().setLocalEulerAngles({0, 33, 0});
        runUntil(2.51);
        expectNear(car().localPosition(), c.carAfter);
        EXPECT_NEAR(car().localEulerAngles().y, 33, 1e-3) << "rotation is left unchanged";
    }
}

TEST_F(GameControllerTest, PlayerRecordOnlyRefreshesAwayFromTheCar) {
    start();
    // Within 6 m of the car: the start record stays and is what gets stored.
    player().setLocalPosition(car().localPosition() + Vec3(3, 0, 0));
    runUntil(2.51);
    // The live X is 1037.5, so finding 1068.53 shows that the record was not refreshed.
    EXPECT_FLOAT_EQ(store->GetFloat("player_posX"), 1068.53f);
    EXPECT_EQ(store->GetInt("player_incar"), 0);
    EXPECT_TRUE(log.contains("save_player_position"));
    // Far from the car and fallen through the world: stored as found, then lifted.
    playerAwayFromCar({1500, -20, 1600});
    runUntil(5.01);
    EXPECT_FLOAT_EQ(store->GetFloat("player_posY"), -20);
    expectNear(player().localPosition(), {1500, 21, 1600});
    // Outside the world: back to the player's rescue point.
    playerAwayFromCar({3000, 20, 1000});
    runUntil(7.51);
    expectNear(player().localPosition(), {1033.5f, 21, 1064.8f});
}

TEST_F(GameControllerTest, WhileDrivingOnlyTheInCarFlagIsStoredForThePlayer) {
    start();
    GameControl::driving = true;
    player().setLocalPosition({1500, 20, 1500});
    runUntil(2.51);
    EXPECT_EQ(store->GetInt("player_incar"), 1);
    // No position is needed, as a start with the flag at 1 uses the car's spawn point.
    EXPECT_FALSE(store->HasKey("player_posX"));
    EXPECT_FALSE(log.contains("save_player_position"));
}

TEST_F(GameControllerTest, QuitStoresRecordedValuesNotLivePlaces) {
    start();
    playerAwayFromCar({1500, 20, 1500});
    runUntil(2.51);
    // Emptied after the cycle has recorded both places, so what is found below was written by the
    // quit. The moves that follow must not show: 1500 and 1034.5 are expected, not 1 and 900.
    store->DeleteAll();
    Garage_controller::moneys = 77;
    GameControl::driving = true;
    player().setLocalPosition({1, 2, 3});
    car().setLocalPosition({900, 30, 900});
    engine->quit();
    EXPECT_EQ(store->GetInt("moneys_save"), 77);
    EXPECT_FLOAT_EQ(store->GetFloat("player_posX"), 1500);
    EXPECT_FLOAT_EQ(store->GetFloat("maincar_posX"), 1034.5f);
    // The quit writes the player's place even while driving, but not the flag, which comes from
    // the 2.5 s cycle.
    EXPECT_FALSE(store->HasKey("player_incar"));
}

TEST_F(GameControllerTest, FarCarOffersTheFindButtonAndRaisesThePromptOnce) {
    start();
    // About 202 m from the car, well over the 80 m that brings up the button.
    playerAwayFromCar({1200, 20, 1200});
    // The distance check needs a recorded height above 15: the start record has 20.3.
    runUntil(2.01);
    EXPECT_TRUE(object("Canvas/FindCarButton").activeSelf());
    EXPECT_EQ(UIGame_promt::prompt_nomber, 6);
    EXPECT_TRUE(UIGame_promt::prompt_active);
    EXPECT_TRUE(UIGame_promt::prompt_stopactive);
    EXPECT_TRUE(store->HasKey("lostMyCarPrompt_save"));
    // Clears the flags so that a second raise would show; the stored lostMyCarPrompt_save key is
    // what prevents one.
    UIGame_promt::resetShared();
    runUntil(4.01);
    EXPECT_FALSE(UIGame_promt::prompt_active) << "raised only once per saved game";
    EXPECT_TRUE(object("Canvas/FindCarButton").activeSelf());
    player().setLocalPosition(car().localPosition() + Vec3(10, 0, 0));
    runUntil(6.01);
    EXPECT_FALSE(object("Canvas/FindCarButton").activeSelf());
}

TEST_F(GameControllerTest, TeleportPicksOnlyPointsStrictlyInsideTheRing) {
    start();
    // Camera at (1000, 25, 1000); points at 5, 10, 25, 40 and 45 m: only the 25 m one fits.
    for (int i = 0; i < 5; ++i) {
        // Pressed five times, so a point wrongly let in has more than one chance to be picked. 10
        // and 40 m are the ring's limits themselves and do not count as inside.
        gc->ButtonTeleportMainCar();
        expectNear(car().localPosition(), object("TeleportPoints/P25").position());
        EXPECT_NEAR(car().localEulerAngles().y, 30, 1e-3);
    }
    EXPECT_TRUE(gc->near_teleport_points.empty());
    EXPECT_TRUE(gc->visible_button_teleport);
    EXPECT_TRUE(gc->visible_animation_backflash_car);
}

TEST_F(GameControllerTest, TeleportTimersHornAndButtonSuppression) {
    start();
    playerAwayFromCar({1200, 20, 1200});
    // Pressed at time 0, so the times below are seconds since the teleport: the horn sounds at 1,
    // the highlight ends at 5, and the button is held back until 10.
    gc->ButtonTeleportMainCar();  // car to P25: still more than 80 m from the player
    auto* horn = object("Horns/Horn").getComponent<AudioSource>();
    runUntil(0.95);
    EXPECT_EQ(horn->playCount, 0);
    runUntil(1.05);
    EXPECT_EQ(horn->playCount, 1);
    EXPECT_TRUE(object("Canvas/Minimap/CarMarkerHighlight").activeSelf());
    runUntil(4.9);
    EXPECT_TRUE(object("Canvas/Minimap/CarMarkerHighlight").activeSelf());
    runUntil(5.1);
    EXPECT_FALSE(object("Canvas/Minimap/CarMarkerHighlight").activeSelf());
    // The distance checks at 2, 4, 6 and 8 s must not show the button within 10 s of the teleport.
    EXPECT_FALSE(object("Canvas/FindCarButton").activeSelf());
    runUntil(9.9);
    EXPECT_FALSE(object("Canvas/FindCarButton").activeSelf());
    // Distance checks come every 2 s, so the one at 12 s is the first clearly past the 10 s hold.
    runUntil(12.1);
    EXPECT_TRUE(object("Canvas/FindCarButton").activeSelf());
}

TEST_F(GameControllerTest, NoPointNearShowsTheErrorPanelForJustOverFiveSeconds) {
    start();
    // The teleport points lie around (1000, 25, 1000), so none is within 40 m of the origin.
    camera().setLocalPosition({0, 0, 0});
    const Vec3 carBefore = car().localPosition();
    gc->ButtonTeleportMainCar();
    expectNear(car().localPosition(), carBefore);
    run(1.0 / 60);
    EXPECT_TRUE(object("Canvas/ErrorFindCarPanel").activeSelf());
    runUntil(4.95);
    EXPECT_TRUE(object("Canvas/ErrorFindCarPanel").activeSelf());
    runUntil(5.1);
    EXPECT_FALSE(object("Canvas/ErrorFindCarPanel").activeSelf());
    EXPECT_FALSE(gc->panelErrorFindCarActive);
}

TEST_F(GameControllerTest, MinimapMarkerFollowsTheCarPointsItsWayAndStaysWhileDriving) {
    start();
    // Camera and car get different headings, so 33 on the marker cannot have come from the view.
    camera().setLocalEulerAngles({0, 80, 0});
    car().setLocalEulerAngles({0, 33, 0});
    run(1.0 / 60);
    GameObject& marker = object("Canvas/Minimap/CarMarker");
    expectNear(marker.localPosition(), {1034.5f, -62.3f, 1083.23f});
    EXPECT_NEAR(marker.localEulerAngles().y, 33, 1e-3) << "the car's heading, not the view's";
    EXPECT_TRUE(marker.activeSelf());
    camera().getComponent<VehicleFollowCamera>()->setEnabled(true);
    run(1.0 / 60);
    EXPECT_TRUE(marker.activeSelf()) << "driving, the car's marker is the middle of the map";
}

TEST_F(GameControllerTest, HornControlsStartAndStopTheCarHorn) {
    start();
    auto* horn2 = object("Horns/Horn2").getComponent<AudioSource>();
    std::string error;
    // The operation is called by name in a string, so renaming the method fails at run time, not
    // when compiling. Horn2 is separate from the Horn that the teleport sounds.
    ASSERT_TRUE(callOperation(*gc, "HornOn", {}, &error)) << error;
    EXPECT_TRUE(horn2->isPlaying());
    ASSERT_TRUE(callOperation(*gc, "HornOff", {}, &error)) << error;
    EXPECT_FALSE(horn2->isPlaying());
}

}  // namespace
