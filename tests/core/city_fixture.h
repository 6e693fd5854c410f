/*
 * Assembles a complete scene for tests that run real frames. SetUp adds the world, the car, the
 * player with the camera, and last the control objects. The order matters: buildControl hands
 * GameControl and GameUI the car, part, zone, player and camera pointers that the two steps before
 * it have filled. Tests then move objects or set control fields, and advance time with frame(),
 * run() or runUntilSeated().
 */
#pragma once
// A small city built in code: flat ground at height 20, a road, a wall, the player's car with its
// handle zone, the five part zones and the driver-door zone, a sea zone, an interior with two
// doorways and lights, the player on foot and the main camera with both follow cameras.
#include "core/car_noexit_collider_controll.h"
#include "core/drive_vehicle.h"
#include "core/game_control.h"
#include "core/game_ui.h"
#include "garage/garage_controller.h"
#include "support/car_builder.h"
#include "support/engine_fixture.h"
#include "platform/character/third_person_character.h"
#include "platform/character/third_person_user_control.h"
#include "platform/physics/capsule_collider.h"
#include "platform/vehicles/car_description.h"
#include "platform/vehicles/car_entry_sequence.h"
#include "platform/vehicles/follow_cameras.h"

namespace tvtest {

// The fixture deletes nothing through these plain pointers. They are null until SetUp has run, so
// a derived fixture with its own SetUp must call this one first.
struct CityTest : EngineTest {
    tv::GameObject* car = nullptr;
    tv::GameObject* player = nullptr;
    tv::GameObject* camera = nullptr;
    tv::GameControl* control = nullptr;
    tv::Garage_controller* garage = nullptr;
    tv::VehicleController* controller = nullptr;
    tv::PlayerFollowCamera* playerCam = nullptr;
    tv::VehicleFollowCamera* vehicleCam = nullptr;
    // Slot 0 stays null so that the zone value itself is the index. The value 6, used at the door
    // handle, has no slot, so loops go from 1 to 5.
    tv::GameObject* parts[6] = {};  // by zone value 1..5
    tv::GameObject* zones[6] = {};
    tv::GameObject* handleZone = nullptr;
    tv::GameObject* doorZone = nullptr;
    tv::GameUI* ui = nullptr;
    tv::Text* openText = nullptr;
    tv::Text* incarText = nullptr;
    tv::Text* speedText = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        scene->beginBatch();
        buildWorld();
        buildPlayerCar();
        buildPlayer();
        buildControl();
        scene->endBatch();
    }

    // Relies on box() to add the BoxCollider, since the result of getComponent is used unchecked.
    // When the parent is the car, callers give pos as an offset from it, such as (0, 0.5, -2.8)
    // for the boot.
    tv::GameObject* trigger(const std::string& name, const std::string& tag, const tv::Vec3& pos, const tv::Vec3& size,
                            tv::GameObject* parent = nullptr) {
        tv::GameObject* o = box(name, pos, size, parent);
        o->setTag(tag);
        o->getComponent<tv::BoxCollider>()->isTrigger = true;
        return o;
    }

    void buildWorld() {
        // A box 1 high centred at 19.5 has its top at 20. The road, 0.1 high around 20.05, tops
        // out at 20.1, the height expected of a player standing on it.
        box("Ground", {0, 19.5f, 0}, {400, 1, 400});
        box("Road", {0, 20.05f, 0}, {8, 0.1f, 300});
        box("Wall", {30, 22, 0}, {1, 4, 20});
        trigger("Sea", "sea_zone", {-100, 20.5f, 0}, {50, 2, 50});
    }

    void buildPlayerCar() {
        car = tvtest::buildCar(*scene, {0, 20.65f, 0});
        controller = car->getComponent<tv::VehicleController>();
        // The three tables run in parallel and are read by zone value: 3 gives FRDoor, its tag and
        // (1.5, 0.5, 0.6), on the right of the car. Slot 0 is filler, as the loop starts at 1.
        const char* partNames[6] = {"", "Baggage", "Bonnet", "FRDoor", "BRDoor", "BLDoor"};
        const char* zoneTags[6] = {"", "OpenCar_BaggageTrigger", "OpenCar_BonnetTrigger", "OpenCar_FRDoorTrigger",
                                   "OpenCar_BRDoorTrigger", "OpenCar_BLDoorTrigger"};
        const tv::Vec3 zonePos[6] = {{}, {0, 0.5f, -2.8f}, {0, 0.5f, 2.8f}, {1.5f, 0.5f, 0.6f}, {1.5f, 0.5f, -0.6f}, {-1.5f, 0.5f, -0.6f}};
        for (int z = 1; z <= 5; ++z) {
            parts[z] = scene->createObject(partNames[z], car);
            // -90 about X is the closed pose; an open boot is at -160, a swing of 70 degrees.
            parts[z]->setLocalEulerAngles({-90, 0, 0});
            zones[z] = trigger(std::string(partNames[z]) + "Zone", zoneTags[z], zonePos[z], {1, 1, 0.8f}, car);
        }
        // The driver's door has no entry in parts or zones: it goes to CarDescription for the
        // entry sequence, not to GameControl's fields for opening parts.
        tv::GameObject* door = scene->createObject("FLDoor", car);
        door->setLocalEulerAngles({-90, 0, 0});
        tv::GameObject* seat = scene->createObject("Seat", car);
        seat->setLocalPosition({-0.4f, 0.3f, 0});
        tv::GameObject* handle = scene->createObject("Handle", car);
        handle->setLocalPosition({-1.3f, -0.45f, 0.6f});
        handle->setLocalEulerAngles({0, 90, 0});
        // Spans -1.9 to -1.1 in X and 0.2 to 1.0 in Z. Its bottom, at -0.2, is above feet at -0.5,
        // so it is the player's capsule that enters it, not the player's origin.
        handleZone = trigger("HandleZone", "HandleTrigger", {-1.5f, 0.4f, 0.6f}, {0.8f, 1.2f, 0.8f}, car);
        doorZone = trigger("DoorZone", "Untagged", {-1.5f, 0.4f, 0.3f}, {0.8f, 1, 1.2f}, car);
        doorZone->addComponent<tv::Car_noexit_collider_controll>();
        auto* desc = car->addComponent<tv::CarDescription>();
        desc->handle = handle;
        desc->door = door;
        desc->seat = seat;
        scene->createObject("carpoint_player_spawn", car)->setLocalPosition({-2, -0.5f, 0.6f});
    }

    void buildPlayer() {
        player = scene->createObject("Player");
        player->setTag("Player");
        // X -6 is off the road, whose edge is at -4, so the player starts 0.1 above the ground and
        // drops. Tests that compare heights let it settle first.
        player->setLocalPosition({-6, 20.1f, 0.6f});
        auto* rb = player->addComponent<tv::Rigidbody>();
        rb->mass = 70;
        rb->freezeRotation = true;
        auto* capsule = player->addComponent<tv::CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->friction = 0;
        player->addComponent<tv::ThirdPersonCharacter>();
        player->addComponent<tv::ThirdPersonUserControl>();
        player->addComponent<tv::CarEntrySequence>();
        player->addComponent<tv::DriveVehicle>();
        camera = scene->createObject("Main Camera");
        camera->setLocalPosition({-8, 22, 0});
        playerCam = camera->addComponent<tv::PlayerFollowCamera>();
        playerCam->target = player;
        vehicleCam = camera->addComponent<tv::VehicleFollowCamera>();
        vehicleCam->extraViews = 2;
        vehicleCam->setEnabled(false);
    }

    void buildControl() {
        tv::GameObject* g = scene->createObject("Garage_controller");
        garage = g->addComponent<tv::Garage_controller>();
        tv::GameObject* canvas = scene->createObject("Canvas");
        tv::GameObject* getIn = scene->createObject("GetInButton", canvas);
        incarText = getIn->addComponent<tv::Text>();
        tv::GameObject* openButton = scene->createObject("OpenButton", canvas);
        openText = openButton->addComponent<tv::Text>();
        tv::GameObject* c = scene->createObject("GameControl");
        control = c->addComponent<tv::GameControl>();
        control->controlMode = tv::ControlMode::touch;
        control->garage_controller = g;
        control->main_game_car = car;
        control->main_game_camera = camera;
        control->getInVehicle = getIn;
        control->button_open_carElements = openButton;
        control->openbut_text = openText;
        control->button_incar_text = incarText;
        // Entry z - 1 of each table must belong to zone z: zone 3 fills open_FR_door_trigger and
        // car_FR_door. A swapped entry would tie one part to another's zone.
        tv::Ref<tv::GameObject>* triggerFields[5] = {&control->open_baggage_trigger, &control->open_bonnet_trigger,
                                             &control->open_FR_door_trigger, &control->open_BR_door_trigger,
                                             &control->open_BL_door_trigger};
        tv::Ref<tv::GameObject>* partFields[5] = {&control->car_baggage, &control->car_bonnet, &control->car_FR_door,
                                          &control->car_BR_door, &control->car_BL_door};
        for (int z = 1; z <= 5; ++z) {
            *triggerFields[z - 1] = zones[z];
            *partFields[z - 1] = parts[z];
        }
        tv::GameObject* hud = scene->createObject("HUD", canvas);
        ui = hud->addComponent<tv::GameUI>();
        ui->garage_controller_obj = g;
        ui->speed_needle = scene->createObject("SpeedNeedle", hud);
        ui->power_needle = scene->createObject("PowerNeedle", hud);
        ui->button_outcar = scene->createObject("OutCarButton", hud);
        ui->door_no_ext_collision = doorZone;
        speedText = scene->createObject("Speed", hud)->addComponent<tv::Text>();
        ui->speed_text = speedText;
        ui->drive_panel = scene->createObject("DrivePanel", hud);
        ui->walk_panel = scene->createObject("WalkPanel", hud);
        ui->player = player;
    }

    /// Runs until the player sits in the car (or `limit` seconds pass).
    bool runUntilSeated(float limit = 5) {
        auto* seq = player->getComponent<tv::CarEntrySequence>();
        // Counts 1/60 s per frame, about 300 frames for the default limit, without reading the
        // engine's clock. A timeout gives false, so callers must test the result.
        for (float t = 0; t < limit; t += 1.0f / 60) {
            frame();
            if (seq->seated()) return true;
        }
        return false;
    }
};

}  // namespace tvtest
