/*
 * Passes a body's calls on to the physics world that its scene had when the component was enabled.
 * onEnable() finds that world and registers the body, onDisable() withdraws it; outside that span
 * setters for motion do nothing, velocities read as zero and the interpolated pose is the object's
 * own.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

Vec3 Rigidbody::velocity() const { return world_ ? world_->velocity(*this) : Vec3(0); }
void Rigidbody::setVelocity(const Vec3& v) {
    if (world_) world_->setVelocity(*this, v);
}
Vec3 Rigidbody::angularVelocity() const { return world_ ? world_->angularVelocity(*this) : Vec3(0); }
void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (world_) world_->setAngularVelocity(*this, w);
}
void Rigidbody::addForce(const Vec3& force) {
    if (world_) world_->addForce(*this, force);
}
void Rigidbody::addImpulse(const Vec3& impulse) {
    if (world_) world_->addImpulse(*this, impulse);
}

// Replaces the whole velocity, sideways and vertical parts included: forward (0, 0, 1) at 10 m/s
// gives (0, 0, 10).
void Rigidbody::SetForwardSpeed(float metresPerSecond) {
    setVelocity(gameObject().forward() * metresPerSecond);
}

// The world is told only of a real change. Without a world the flag is still stored, ready for
// when the body is enabled.
void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic == isKinematic) return;
    isKinematic = kinematic;
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setMass(float kg) {
    mass = kg;
    if (world_) world_->bodySettingsChanged(*this);
}

Vec3 Rigidbody::interpolatedPosition() const {
    return world_ ? world_->interpolatedPosition(gameObject()) : gameObject().position();
}
Quat Rigidbody::interpolatedRotation() const {
    return world_ ? world_->interpolatedRotation(gameObject()) : gameObject().rotation();
}

void Rigidbody::onEnable() {
    world_ = scene().services().get<PhysicsWorld>();
    if (world_) world_->bodyAdded(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->bodyRemoved(*this);
    // Cleared after the removal, so later calls take the branches without a world.
    world_ = nullptr;
}

void Rigidbody::describe(ComponentSchema<Rigidbody>& s) {
    s.field("mass", &Rigidbody::mass).above(0)
        .field("drag", &Rigidbody::drag).range(0, 1)
        .field("angularDrag", &Rigidbody::angularDrag).range(0, 1)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("interpolate", &Rigidbody::interpolate)
        .op("SetForwardSpeed", &Rigidbody::SetForwardSpeed);
}

TV_REGISTER_COMPONENT(Rigidbody)

}  // namespace tv
