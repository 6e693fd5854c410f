/*
 * Runs getting in and out of a car as a chain of timed stages. beginEntry() puts the character
 * under the seat, then update() advances a clock, animate() poses the character or the door for
 * the elapsed share, and advance() picks the next stage. Poses are kept in seat space, so they
 * hold while the car moves. Seated has no clock and waits for exitRequested. finishExit() serves
 * both the normal end and a car that vanishes midway.
 */
#include "platform/vehicles/car_entry_sequence.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/character/third_person_character.h"
#include "platform/character/third_person_user_control.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/vehicles/car_description.h"
#include "platform/vehicles/follow_cameras.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tv {

namespace {
// Keeps the heading and drops pitch and roll: a forward of (1, 0, 0) gives atan2(1, 0), a yaw of
// 90 degrees.
Quat yawOnly(const Quat& q) {
    const Vec3 f = q * Vec3(0, 0, 1);
    return quatFromEuler({0, glm::degrees(std::atan2(f.x, f.z)), 0});
}
}  // namespace

bool CarEntrySequence::beginEntry(CarDescription& car, VehicleController& controller) {
    if (stage_ != Stage::OnFoot || !car.valid()) return false;
    car_ = &car;
    controller_ = &controller;
    // A request left from an earlier ride would open the door again as soon as the character sat.
    exitRequested = false;
    setWalking(false);
    // Comes before enter(), which stores the local pose as the start of the walk and needs it in
    // seat space.
    gameObject().setParent(car.seat, true);
    enter(Stage::WalkToHandle);
    return true;
}

void CarEntrySequence::setWalking(bool on) {
    GameObject& me = gameObject();
    if (auto* c = me.getComponent<ThirdPersonUserControl>()) c->setEnabled(on);
    if (auto* c = me.getComponent<ThirdPersonCharacter>()) c->setEnabled(on);
    if (auto* rb = me.getComponent<Rigidbody>()) {
        rb->setKinematic(!on);
        if (on) rb->setVelocity(Vec3(0));
    }
    for (Collider* c : me.getComponents<Collider>()) c->setEnabled(on);
    // Pedestrians steer around the player on foot only.
    if (Component* obstacle = me.getComponent("NavMeshObstacle")) obstacle->setEnabled(on);
}

// Restarts the clock and takes the present pose as the start of the blend, so a stage continues
// from where the last one ended.
void CarEntrySequence::enter(Stage next) {
    stage_ = next;
    elapsed_ = 0;
    fromPos_ = gameObject().localPosition();
    fromRot_ = gameObject().localRotation();
    if (next == Stage::WalkToHandle) {
        // With the defaults, a handle 2.8 m away takes 2.8 / 1.4 = 2 s; at 0.7 m the 0.5 s is
        // raised to walkToHandleTime, 0.6 s.
        const float metres = glm::length(car_->seat->inverseTransformPoint(car_->handle->position()) - fromPos_);
        walkLength_ = std::max(walkToHandleTime, metres / std::max(walkToHandleSpeed, 0.1f));
    }
    setAnimatorStage();
}

// Derives the stage flags from stage_ alone, so it must run after stage_ changes; flags of the
// previous stage are cleared by the same pass.
void CarEntrySequence::setAnimatorStage() const {
    auto* anim = gameObject().getComponentInChildren<Animator>(true);
    if (!anim) return;
    anim->setBool("Walk", stage_ == Stage::WalkToHandle);
    // The walk to the handle is a walk, whatever pace the player ran at before it.
    if (stage_ == Stage::WalkToHandle) anim->setFloat("Forward", 0.5f);
    anim->setBool("OpenDoor", stage_ == Stage::OpenDoor || stage_ == Stage::OpenDoorOut);
    anim->setBool("GetIn", stage_ == Stage::ClimbIn);
    anim->setBool("GetOut", stage_ == Stage::ClimbOut);
    anim->setBool("Sit", stage_ == Stage::Sit || stage_ == Stage::CloseDoor || stage_ == Stage::Seated);
    anim->setBool("CloseDoor", stage_ == Stage::CloseDoor || stage_ == Stage::CloseDoorOut);
}

void CarEntrySequence::update() {
    if (stage_ == Stage::OnFoot) return;
    // alive() only looks the address up, so it goes before the calls that read the car.
    if (!CarDescription::alive(car_) || car_->isDestroyed() || !car_->valid()) {
        // The car went away under us: stand up where we are.
        finishExit();
        return;
    }
    if (stage_ == Stage::Seated) {
        if (exitRequested) {
            // The input is emptied as well, so a pedal held at this moment does not stay in the
            // controller. The vehicle camera remains until finishExit().
            controller_->playerControlled = false;
            controller_->input = {};
            enter(Stage::OpenDoorOut);
        }
        return;
    }
    elapsed_ += deltaTime();
    float length = 1;
    switch (stage_) {
        case Stage::WalkToHandle: length = walkLength_; break;
        case Stage::OpenDoor:
        case Stage::OpenDoorOut: length = openDoorTime; break;
        case Stage::ClimbIn:
        case Stage::ClimbOut: length = stage_ == Stage::ClimbIn ? climbInTime : climbOutTime; break;
        case Stage::Sit: length = sitTime; break;
        case Stage::CloseDoor:
        case Stage::CloseDoorOut: length = closeDoorTime; break;
        default: break;
    }
    // 0.2 s into a climb of 0.8 s gives t = 0.25. The floor of a millisecond keeps a stage time of
    // 0 from dividing by zero.
    const float t = std::clamp(elapsed_ / std::max(length, 1e-3f), 0.0f, 1.0f);
    // The pose for t = 1 is applied before the stage changes, so each movement ends exactly on its
    // target.
    animate(t);
    if (t >= 1) advance();
}

void CarEntrySequence::animate(float t) {
    GameObject& me = gameObject();
    const GameObject& seat = *car_->seat;
    // Targets in seat space: the handle (standing, facing its way) or the seat itself.
    const Vec3 handlePos = seat.inverseTransformPoint(car_->handle->position());
    // The upright heading is a world rotation; the inverse of the seat's turns it into the local
    // one set below, even on a tilted car.
    const Quat handleRot = glm::inverse(seat.rotation()) * yawOnly(car_->handle->rotation());
    GameObject& door = *car_->door;
    const Quat open = quatFromEuler(car_->doorOpenEuler);
    const Quat closed = car_->doorClosedRotation();
    switch (stage_) {
        case Stage::WalkToHandle:
        // Both stages end at the handle and differ only in the start pose that enter() stored.
        case Stage::ClimbOut: {
            me.setLocalPosition(glm::mix(fromPos_, handlePos, t));
            me.setLocalRotation(glm::slerp(fromRot_, handleRot, t));
            break;
        }
        case Stage::ClimbIn: {
            // As a child of the seat, the character matches it at position zero and identity
            // rotation.
            me.setLocalPosition(glm::mix(fromPos_, Vec3(0), t));
            me.setLocalRotation(glm::slerp(fromRot_, Quat(1, 0, 0, 0), t));
            break;
        }
        case Stage::OpenDoor:
        case Stage::OpenDoorOut: door.setLocalRotation(glm::slerp(closed, open, t)); break;
        case Stage::CloseDoor:
        case Stage::CloseDoorOut: door.setLocalRotation(glm::slerp(open, closed, t)); break;
        default: break;
    }
}

// Seated has no successor here, because update() leaves it on request.
void CarEntrySequence::advance() {
    switch (stage_) {
        case Stage::WalkToHandle: enter(Stage::OpenDoor); break;
        case Stage::OpenDoor: enter(Stage::ClimbIn); break;
        case Stage::ClimbIn: enter(Stage::Sit); break;
        case Stage::Sit: enter(Stage::CloseDoor); break;
        case Stage::CloseDoor:
            enter(Stage::Seated);
            switchCameras(true);
            controller_->playerControlled = true;
            break;
        case Stage::OpenDoorOut: enter(Stage::ClimbOut); break;
        case Stage::ClimbOut: enter(Stage::CloseDoorOut); break;
        case Stage::CloseDoorOut: finishExit(); break;
        default: break;
    }
}

void CarEntrySequence::switchCameras(bool driving) {
    auto* vehicleCam = scene().findComponent<VehicleFollowCamera>();
    auto* playerCam = scene().findComponent<PlayerFollowCamera>();
    if (vehicleCam) {
        // Set before enabling, so the camera's first frame, which snaps into place, already has
        // its target.
        if (driving && car_) vehicleCam->target = &car_->gameObject();
        vehicleCam->setEnabled(driving);
    }
    if (playerCam) {
        if (!driving) playerCam->target = &gameObject();
        playerCam->setEnabled(!driving);
    }
}

void CarEntrySequence::finishExit() {
    GameObject& me = gameObject();
    // Read before detaching and written back afterwards, so the character stays where it is, only
    // turned upright.
    const Vec3 pos = me.position();
    const Quat rot = yawOnly(me.rotation());
    me.setParent(nullptr, true);
    me.setPosition(pos);
    me.setRotation(rot);
    // This also runs when the car has gone, so the controller is touched only while both still
    // exist.
    if (controller_ && CarDescription::alive(car_) && !controller_->isDestroyed()) {
        controller_->playerControlled = false;
        controller_->input = {};
    }
    stage_ = Stage::OnFoot;
    elapsed_ = 0;
    switchCameras(false);
    setWalking(true);
    setAnimatorStage();
    car_ = nullptr;
    controller_ = nullptr;
}

void CarEntrySequence::onDestroy() {
    // On foot, a parent is not this sequence's doing and is left alone.
    if (stage_ != Stage::OnFoot && gameObject().parent()) gameObject().setParent(nullptr, true);
}

void CarEntrySequence::describe(ComponentSchema<CarEntrySequence>& s) {
    // Stage times may be 0 thanks to the floor in update(); the walking speed is a divisor and
    // must be above it.
    s.field("walkToHandleTime", &CarEntrySequence::walkToHandleTime).atLeast(0)
        .field("openDoorTime", &CarEntrySequence::openDoorTime).atLeast(0)
        .field("climbInTime", &CarEntrySequence::climbInTime).atLeast(0)
        .field("sitTime", &CarEntrySequence::sitTime).atLeast(0)
        .field("closeDoorTime", &CarEntrySequence::closeDoorTime).atLeast(0)
        .field("climbOutTime", &CarEntrySequence::climbOutTime).atLeast(0)
        .field("walkToHandleSpeed", &CarEntrySequence::walkToHandleSpeed).above(0);
}

TV_REGISTER_COMPONENT(CarEntrySequence)

}  // namespace tv
