#include "core/drive_vehicle.h"

#include <array>
#include <string_view>

#include "core/game_control.h"
#include "platform/character/third_person_user_control.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/vehicles/car_description.h"
#include "platform/vehicles/car_entry_sequence.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tv {

namespace {
// Tested in this order: boot, bonnet, front right, rear right, rear left (zone values 1..5).
constexpr std::array<std::string_view, 5> kPartTags = {"OpenCar_BaggageTrigger", "OpenCar_BonnetTrigger",
                                                       "OpenCar_FRDoorTrigger", "OpenCar_BRDoorTrigger",
                                                       "OpenCar_BLDoorTrigger"};

int partZone(std::string_view tag) {
    for (size_t i = 0; i < kPartTags.size(); ++i) {
        if (kPartTags[i] == tag) return static_cast<int>(i) + 1;
    }
    return 0;
}
}  // namespace

void DriveVehicle::awake() {
    sequence_ = gameObject().getComponent<CarEntrySequence>();
    if (!sequence_) sequence_ = gameObject().addComponent<CarEntrySequence>();
    walking_ = gameObject().getComponent<ThirdPersonUserControl>();
    if (walking_) jumpKey_ = walking_->jumpKey;
}

void DriveVehicle::update() {
    feedWalking();
    // The F key of the simple mode reaches `driving` through GameControl, so both modes wait for it.
    if (sequence_ && sequence_->seated()) sequence_->exitRequested = !GameControl::driving;
}

void DriveVehicle::feedWalking() {
    if (!walking_) return;
    const bool touch = GameControl::manager && GameControl::manager->controlMode == ControlMode::touch;
    walking_->horizontalAxis = touch ? "HorizontalJoystick" : "Horizontal";
    walking_->verticalAxis = touch ? "VerticalJoystick" : "Vertical";
    // The touch mode jumps by its button only; the jump key presses that button.
    walking_->jumpKey = touch ? std::string() : jumpKey_;
    if (touch && GameControl::jump) {
        walking_->jumpRequested = true;
        GameControl::jump = false;  // taken
    }
}

void DriveVehicle::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("sea_zone") && _seazone_track) _seazone_track->play();
}

void DriveVehicle::onTriggerStay(Collider& other) {
    GameControl* m = GameControl::manager;
    if (!m) return;
    const std::string& tag = other.gameObject().tag();
    if (tag == "HandleTrigger") {
        atHandle(other);
        return;
    }
    if (const int zone = partZone(tag); zone != 0 && !m->open_element) m->opencar_trigger_control = zone;
}

void DriveVehicle::atHandle(Collider& zone) {
    GameControl* m = GameControl::manager;
    m->opencar_trigger_control = 6;
    if (m->getInVehicle) m->getInVehicle->setActive(true);
    // Both modes reach `driving` through GameControl's get-in operation (the simple mode by F
    // held), so its lock holds and the seated wait below never sees a getting in it did not ask for.
    if (!GameControl::driving || !sequence_ || !sequence_->onFoot()) return;
    GameObject* top = zone.gameObject().root();
    auto* desc = top->getComponent<CarDescription>();
    auto* controller = top->getComponent<VehicleController>();
    if (!desc || !controller || !desc->valid()) return;
    car = top;
    carController = controller;
    doorHandle = desc->handle;
    door = desc->door;
    seatPoint = desc->seat;
    if (sequence_->beginEntry(*desc, *controller) && m->getInVehicle) m->getInVehicle->setActive(false);
}

void DriveVehicle::onTriggerExit(Collider& other) {
    GameControl* m = GameControl::manager;
    const std::string& tag = other.gameObject().tag();
    if (tag == "HandleTrigger") {
        if (m && m->getInVehicle) m->getInVehicle->setActive(false);
        if (m) m->opencar_trigger_control = 0;
    } else if (partZone(tag) != 0) {
        if (m) m->opencar_trigger_control = 0;
    } else if (tag == "sea_zone" && _seazone_track) {
        _seazone_track->stop();
    }
}

void DriveVehicle::describe(ComponentSchema<DriveVehicle>& s) {
    s.field("_seazone_track", &DriveVehicle::_seazone_track)
        .field("car", &DriveVehicle::car)
        .field("doorHandle", &DriveVehicle::doorHandle)
        .field("door", &DriveVehicle::door)
        .field("seatPoint", &DriveVehicle::seatPoint);
}

TV_REGISTER_COMPONENT(DriveVehicle)

}  // namespace tv
