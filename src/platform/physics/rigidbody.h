#pragma once
// A body moved by the physics world. Dynamic bodies write their pose back to the object after
// every step; kinematic ones follow the object. Setting the object's position from a script
// (a teleport) moves the body there and keeps its velocity. A kinematic body without enabled
// colliders (a ragdoll bone while its owner lives) is left out of the world until it gets one.
#include "platform/physics/physics_types.h"
#include "platform/scene/component_decl.h"

namespace tv {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    float mass = 1;             ///< kg. [Limit: > 0]
    float drag = 0;             ///< Linear damping per second. [Limit: 0..1]
    float angularDrag = 0.05f;  ///< Angular damping per second. [Limit: 0..1]
    bool useGravity = true;
    bool isKinematic = false;
    /// Keeps the body upright (characters): no rotation from contacts.
    bool freezeRotation = false;
    /// Cameras and drawing see the pose blended between the last two steps.
    bool interpolate = true;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    /// Force in newtons for the next step.
    void addForce(const Vec3& force);
    /// Impulse in newton-seconds, applied at once.
    void addImpulse(const Vec3& impulse);
    /// Scripted play: moving straight ahead (the object's forward) at this many m/s.
    void SetForwardSpeed(float metresPerSecond);
    void setKinematic(bool kinematic);
    void setMass(float kg);
    /// Pose for drawing and cameras: between the last two physics steps.
    Vec3 interpolatedPosition() const;
    Quat interpolatedRotation() const;

    void onEnable() override;
    void onDisable() override;
    static void describe(ComponentSchema<Rigidbody>& s);

private:
    PhysicsWorld* world_ = nullptr;
};

}  // namespace tv
