/*
 * Forms and drops a Bullet constraint between two bodies as their state changes. While the joint
 * is registered as a step listener, prePhysicsStep builds the constraint once both bodies are
 * dynamic and in the world, and releases it when that stops being true. A body's removal releases
 * it too.
 */
#include "platform/physics/character_joint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_bullet.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

void CharacterJoint::onEnable() {
    world_ = scene().services().get<PhysicsWorld>();
    body_ = gameObject().getComponent<Rigidbody>();
    if (!body_ || !body_->isKinematic) watch();
}

// The flag keeps a repeated call from registering the listener twice.
void CharacterJoint::watch() {
    if (watching_ || !world_) return;
    watching_ = true;
    world_->addStepListener(this);
}

void CharacterJoint::unwatch() {
    if (!watching_) return;
    watching_ = false;
    if (world_) world_->removeStepListener(this);
}

void CharacterJoint::onDisable() {
    // Both calls need world_, so it is cleared last.
    release();
    unwatch();
    world_ = nullptr;
}

// Running this after onDisable does nothing more, as the constraint, flag and world are already
// cleared.
void CharacterJoint::onDestroy() { onDisable(); }

void CharacterJoint::release() {
    if (!constraint_) return;
    if (world_) {
        // Bullet's world holds a raw pointer, so the constraint leaves it before being freed.
        if (btDiscreteDynamicsWorld* w = PhysicsWorldBullet::world(*world_)) w->removeConstraint(constraint_.get());
    }
    constraint_.reset();
}

void CharacterJoint::bodyRemoving(const Rigidbody& rb) {
    // The constraint refers to both bodies, so losing either one ends it.
    if (&rb == connectedBody.get() || &rb == body_.get()) release();
}

void CharacterJoint::prePhysicsStep(float) {
    if (!world_) return;
    btDiscreteDynamicsWorld* w = PhysicsWorldBullet::world(*world_);
    const Rigidbody* mine = body_.get();
    btRigidBody* a = mine && connectedBody ? PhysicsWorldBullet::body(*world_, *connectedBody) : nullptr;
    btRigidBody* b = a ? PhysicsWorldBullet::body(*world_, *mine) : nullptr;
    const bool live = w && a && b && a->isInWorld() && b->isInWorld() && !a->isStaticOrKinematicObject() &&
                      !b->isStaticOrKinematicObject();
    if (!live) {
        release();
        // Its own bone is back under the animation: nothing to watch until it goes limp again.
        if (mine && mine->isKinematic) unwatch();
        return;
    }
    // Limits and anchors are set only on forming; later changes to swing or twist wait for a new
    // constraint.
    if (constraint_) return;
    // The joint sits at this bone's origin, turned as the bone is when it forms.
    const btTransform joint = toBt(gameObject().position(), gameObject().rotation());
    // One world-space joint frame is expressed in each body's space: unrotated, with the body at
    // x=2 and the joint at x=5, it lies at x=3.
    const btTransform inA = a->getWorldTransform().inverse() * joint;
    const btTransform inB = b->getWorldTransform().inverse() * joint;
    if (hinge) {
        auto h = std::make_unique<btHingeConstraint>(*a, *b, inA, inB);
        h->setLimit(btRadians(-twist), btRadians(swing));
        constraint_ = std::move(h);
    } else {
        auto c = std::make_unique<btConeTwistConstraint>(*a, *b, inA, inB);
        c->setLimit(btRadians(swing), btRadians(swing), btRadians(twist));
        constraint_ = std::move(c);
    }
    // True turns off collisions between the two joined bodies, whose shapes may overlap at the
    // joint.
    w->addConstraint(constraint_.get(), true);
}

void CharacterJoint::describe(ComponentSchema<CharacterJoint>& s) {
    s.field("connectedBody", &CharacterJoint::connectedBody)
        .field("hinge", &CharacterJoint::hinge)
        .field("swing", &CharacterJoint::swing).range(0, 180)
        .field("twist", &CharacterJoint::twist).range(0, 180);
}

TV_REGISTER_COMPONENT(CharacterJoint)

}  // namespace tv
