#pragma once
// Walks a character by a world-space movement vector: a capsule body kept upright, turned towards
// where it walks, held on the ground, lifted onto kerbs. Needs a Rigidbody and a CapsuleCollider
// on the same object, whose origin is at the feet. The player and the pedestrians use it.
#include "platform/physics/physics_types.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Animator;
class CapsuleCollider;
class PhysicsWorld;
class Rigidbody;

class ThirdPersonCharacter : public Component, public PhysicsStepListener {
public:
    float walkSpeed = 3.0f;         ///< m/s at full stick. [Limit: >= 0]
    float crouchSpeedFactor = 0.5f; ///< Speed factor while crouching. [Limit: 0..1]
    float jumpSpeed = 5.0f;         ///< Upward speed at take-off. [m/s, >= 0]
    float turnSpeed = 540;          ///< Degrees per second towards the walking direction. [Limit: > 0]
    float stepHeight = 0.3f;        ///< Highest kerb walked onto. [Limit: >= 0 m]
    float groundCheckDistance = 0.15f; ///< Ground closer than this below the feet holds the character. [m]

    /// Movement for the coming steps; longer than 1 is cut to 1. A jump is taken once, on the ground.
    void move(const Vec3& worldMove, bool crouch, bool jump);
    bool grounded() const { return grounded_; }
    const Vec3& movement() const { return move_; }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void prePhysicsStep(float dt) override;
    static void describe(ComponentSchema<ThirdPersonCharacter>& s);

private:
    bool findParts();
    void checkGround();
    void turnTowardsMovement(float dt);
    void stepUp(const Vec3& horizontal);
    void keepAboveGround();
    void setAnimation(float speedFraction) const;

    PhysicsWorld* world_ = nullptr;
    Ref<Rigidbody> body_;
    Ref<CapsuleCollider> capsule_;
    Ref<Animator> animator_;
    Vec3 move_{0};
    bool crouch_ = false;
    bool jump_ = false;
    bool grounded_ = false;
    float groundY_ = 0;
    bool warned_ = false;
};

}  // namespace tv
