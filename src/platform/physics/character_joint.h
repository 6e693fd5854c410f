#pragma once
// Joins this object's body to another at this object's origin, for ragdolls: a cone with a
// twist (shoulders, hips, neck) or a hinge (knees, elbows). The joint exists while both bodies
// are dynamic and in the world; a kinematic ragdoll bone has none and costs nothing.
#include <memory>

#include "platform/physics/physics_types.h"
#include "platform/scene/component_decl.h"

class btTypedConstraint;

namespace tv {

class PhysicsWorld;
class Rigidbody;

class CharacterJoint : public Component, public PhysicsStepListener {
public:
    Ref<Rigidbody> connectedBody;  ///< The parent bone's body.
    bool hinge = false;            ///< A hinge about the joint's local X; otherwise a cone.
    float swing = 40;              ///< Cone half-angle, or the hinge's forward bend. [degrees, 0..180]
    float twist = 20;              ///< Twist either way about the bone, or the hinge's back bend. [degrees, 0..180]

    /// The joint is in the world now.
    bool active() const { return constraint_ != nullptr; }
    /// Starts watching its bodies: the joint forms at the next step they are both dynamic. A
    /// joint whose body is kinematic when it is enabled waits for this (a ragdoll going limp),
    /// so thousands of idle ragdoll joints cost the physics steps nothing.
    void watch();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void prePhysicsStep(float dt) override;
    void bodyRemoving(const Rigidbody& rb) override;
    static void describe(ComponentSchema<CharacterJoint>& s);

private:
    void release();
    void unwatch();

    PhysicsWorld* world_ = nullptr;
    Ref<Rigidbody> body_;
    bool watching_ = false;
    std::unique_ptr<btTypedConstraint> constraint_;
};

}  // namespace tv
