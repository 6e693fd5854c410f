/*
 * Moves a character by setting the velocity of its Rigidbody before each physics step. move only
 * stores the wish; prePhysicsStep, called through the listener registered in onEnable, finds the
 * ground, corrects the height, turns, handles jumps and kerbs, and passes the result to the
 * animator. The order matters, because the later stages rely on the grounded state and ground
 * height found first.
 */
#include "platform/character/third_person_character.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/base/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void ThirdPersonCharacter::move(const Vec3& worldMove, bool crouch, bool jump) {
    Vec3 m(worldMove.x, 0, worldMove.z);
    const float len = glm::length(m);
    // Only longer input is cut to length 1: (3,0,4) becomes (0.6,0,0.8), while (0.5,0,0) stays and
    // walks at half speed.
    move_ = len > 1 ? m / len : m;
    crouch_ = crouch;
    // Held until a physics step takes it, so a later call without a jump does not erase the
    // request.
    jump_ = jump_ || jump;
}

void ThirdPersonCharacter::start() { findParts(); }

void ThirdPersonCharacter::onEnable() {
    world_ = scene().services().get<PhysicsWorld>();
    if (world_) world_->addStepListener(this);
}

void ThirdPersonCharacter::onDisable() {
    if (world_) world_->removeStepListener(this);
    world_ = nullptr;
    // Cleared so that an old wish does not move the character when it is enabled again.
    move_ = Vec3(0);
    jump_ = false;
}

bool ThirdPersonCharacter::findParts() {
    body_ = gameObject().getComponent<Rigidbody>();
    capsule_ = gameObject().getComponent<CapsuleCollider>();
    animator_ = gameObject().getComponentInChildren<Animator>(true);
    // prePhysicsStep searches again on each step while a part is missing; the flag keeps that to
    // one error line.
    if ((!body_ || !capsule_) && !warned_) {
        warned_ = true;
        log().error("ThirdPersonCharacter on '" + gameObject().path() + "' needs a Rigidbody and a CapsuleCollider on the same object");
    }
    // Physics must not tip the body over; turnTowardsMovement does the turning.
    if (body_) body_->freezeRotation = true;
    return body_ && capsule_;
}

void ThirdPersonCharacter::prePhysicsStep(float dt) {
    if (!hasStarted() || !isActiveAndEnabled()) return;
    if ((!body_ || !capsule_) && !findParts()) return;
    // Something else controls the body now. The jump request is dropped so that it does not fire
    // when control returns.
    if (body_->isKinematic || !body_->isActiveAndEnabled() || !capsule_->isActiveAndEnabled()) {
        jump_ = false;
        return;
    }
    checkGround();
    keepAboveGround();
    turnTowardsMovement(dt);
    const float speed = walkSpeed * (crouch_ ? crouchSpeedFactor : 1.0f);
    const Vec3 horizontal = move_ * speed;
    // Read after keepAboveGround, which may just have stopped a fall.
    Vec3 v = body_->velocity();
    if (grounded_ && jump_ && !crouch_) {
        v.y = jumpSpeed;
        grounded_ = false;
    } else if (grounded_ && v.y > 0) {
        v.y = 0;  // no launch off a kerb step
    }
    jump_ = false;  // taken: a request made in the air is not kept for landing
    if (grounded_) stepUp(horizontal);
    // Sideways velocity is replaced on each step, while the vertical part carries over so that
    // falls and jumps keep building.
    body_->setVelocity({horizontal.x, v.y, horizontal.z});
    // A fraction of full walking speed: crouching at full input gives crouchSpeedFactor. The test
    // avoids dividing by a zero walkSpeed.
    setAnimation(walkSpeed > 0 ? glm::length(horizontal) / walkSpeed : 0);
}

void ThirdPersonCharacter::checkGround() {
    const Vec3 feet = gameObject().position();
    // Starting above the feet lets the ray find ground they have already sunk into. With a lift of
    // 0.4 and a check distance of 0.1, it reaches 0.1 below the feet.
    const float lift = std::max(capsule_->radius, stepHeight);
    RaycastHit hit;
    grounded_ = world_->raycast(feet + Vec3(0, lift, 0), {0, -1, 0}, lift + groundCheckDistance, hit,
                                {kAllLayers, false, &gameObject()});
    groundY_ = grounded_ ? hit.point.y : feet.y;
    // Rising fast means a jump has begun; the ground still in reach must not hold it back.
    if (body_->velocity().y > 1.0f) grounded_ = false;
}

void ThirdPersonCharacter::keepAboveGround() {
    // The ground ray starts inside the capsule: feet found below the ground they stand on
    // means a fall through is starting; put the feet back on top.
    if (!grounded_) return;
    const Vec3 feet = gameObject().position();
    // Sinking up to 2 cm is tolerated: on ground at 1.00, feet at 0.99 stay and feet at 0.97 are
    // put back to 1.00.
    if (feet.y < groundY_ - 0.02f) {
        world_->moveBody(*body_, {feet.x, groundY_, feet.z}, gameObject().rotation());
        Vec3 v = body_->velocity();
        if (v.y < 0) body_->setVelocity({v.x, 0, v.z});
    }
}

void ThirdPersonCharacter::turnTowardsMovement(float dt) {
    // Almost no movement gives no usable heading, so the character keeps facing as it did.
    if (glm::length(move_) < 0.05f) return;
    // Yaw 0 faces +Z, hence x before z: moving along +X gives 90 degrees.
    const float yaw = glm::degrees(std::atan2(move_.x, move_.z));
    const Quat target = quatFromEuler({0, yaw, 0});
    // turnSpeed is in degrees per second: 360 with a step of 0.02 s turns at most 7.2 degrees.
    const Quat turned = rotateTowards(gameObject().rotation(), target, turnSpeed * dt);
    world_->moveBody(*body_, gameObject().position(), turned);
}

void ThirdPersonCharacter::stepUp(const Vec3& horizontal) {
    const float speed = glm::length(horizontal);
    // Also keeps the division below away from zero.
    if (speed < 0.05f || stepHeight <= 0) return;
    const Vec3 dir = horizontal / speed;
    const Vec3 feet = gameObject().position();
    const float reach = capsule_->radius + 0.15f;
    const RaycastQuery q{kAllLayers, false, &gameObject()};
    RaycastHit hit;
    // Something at the ankles, nothing at step height: a kerb to climb.
    if (!world_->raycast(feet + Vec3(0, 0.05f, 0), dir, reach, hit, q)) return;
    if (world_->raycast(feet + Vec3(0, stepHeight + 0.05f, 0), dir, reach, hit, q)) return;
    // Looks down from just past the obstacle to find its top; the ray ends 5 cm below the feet.
    const Vec3 above = feet + dir * reach + Vec3(0, stepHeight + 0.05f, 0);
    if (!world_->raycast(above, {0, -1, 0}, stepHeight + 0.1f, hit, q)) return;
    const float rise = hit.point.y - feet.y;
    // A negligible rise needs no help, and a higher one is no step: a stepHeight of 0.3 accepts
    // rises from above 0.01 up to 0.31.
    if (rise > 0.01f && rise <= stepHeight + 0.01f) {
        // Ends 1 cm above the top and 5 cm forward.
        world_->moveBody(*body_, feet + Vec3(0, rise + 0.01f, 0) + dir * 0.05f, gameObject().rotation());
    }
}

void ThirdPersonCharacter::setAnimation(float speedFraction) const {
    if (!animator_) return;
    animator_->setFloat("Forward", speedFraction);
    animator_->setBool("Walk", speedFraction > 0.05f);
    animator_->setBool("OnGround", grounded_);
    animator_->setBool("Crouch", crouch_);
}

namespace {
// Returns the complaint to show, or an empty string when both parts are present.
std::string needsBodyAndCapsule(const ComponentFacts& c) {
    if (c.onObject<Rigidbody>() == 0 || c.onObject<CapsuleCollider>() == 0)
        return "walks with a Rigidbody and a CapsuleCollider on the same object: add both to '" + c.objectName() + "'";
    return "";
}
}  // namespace

void ThirdPersonCharacter::describe(ComponentSchema<ThirdPersonCharacter>& s) {
    s.require(needsBodyAndCapsule)
        .field("walkSpeed", &ThirdPersonCharacter::walkSpeed).atLeast(0)
        .field("crouchSpeedFactor", &ThirdPersonCharacter::crouchSpeedFactor).range(0, 1)
        .field("jumpSpeed", &ThirdPersonCharacter::jumpSpeed).atLeast(0)
        .field("turnSpeed", &ThirdPersonCharacter::turnSpeed).above(0)
        .field("stepHeight", &ThirdPersonCharacter::stepHeight).atLeast(0)
        .field("groundCheckDistance", &ThirdPersonCharacter::groundCheckDistance).atLeast(0);
}

TV_REGISTER_COMPONENT(ThirdPersonCharacter)

}  // namespace tv
