#pragma once
// Bullet's raycast vehicle on a body of the physics world, in our own types. Its wheel rays go
// through the world's filters: they never hit triggers or the car itself (Bullet's default
// raycaster ignores collision filtering). The vehicles folder decides what it does.
#include <memory>

#include "platform/base/math.h"

namespace tv {

class PhysicsWorld;
class Rigidbody;

/// Suspension and tyre of one wheel; may change before any step.
struct RaycastWheelSettings {
    float restLength = 0.36f;        ///< Suspension travel, metres.
    float maxTravel = 0.36f;         ///< Metres.
    float radius = 0.33f;            ///< Metres.
    float stiffness = 0;             ///< Spring per kg of car.
    float dampingCompression = 0;
    float dampingRelaxation = 0;
    float frictionSlip = 2.5f;       ///< Grip before the tyre slides.
    float maxSuspensionForce = 1e7f; ///< Newtons.
    float rollInfluence = 0.1f;      ///< 0 no roll from side forces, 1 all of it.
};

/// A wheel after the last step.
struct RaycastWheelState {
    bool inContact = false;
    float restLength = 0;        ///< Metres.
    float suspensionLength = 0;  ///< Metres from the connection point down to the wheel centre.
    float rotation = 0;          ///< Radians rolled so far.
    float deltaRotation = 0;     ///< Radians rolled in the last step.
    float steering = 0;          ///< Radians.
    float skid = 1;              ///< Share of the tyre's grip the last step needed: 1 gripping, lower sliding.
    Vec3 connection{0};          ///< Top of the suspension, in the car's space.
};

class RaycastVehicle {
public:
    /// A vehicle on the body, in the world at once; null while the body has no Bullet object.
    static std::unique_ptr<RaycastVehicle> create(PhysicsWorld& world, const Rigidbody& chassis);
    /// Leaves the world.
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    /// False once the body's Bullet object is another one (its colliders changed) or gone.
    bool drives(const Rigidbody& chassis) const;

    /// A wheel pointing down, rolling about the car's X axis; connection in the car's space.
    void addWheel(const Vec3& connection, float restLength, float radius, bool steer);
    int wheelCount() const;
    void setWheel(int i, const RaycastWheelSettings& s);
    void setEngineForce(int i, float newtons);
    /// Impulse limit of the wheel's brake for the next step.
    void setBrake(int i, float impulse);
    void setSteering(int i, float radians);
    RaycastWheelState wheel(int i) const;

    /// Along the car's forward axis; below 0 when rolling backwards.
    float speedKmh() const;
    Vec3 forward() const;
    Vec3 velocity() const;
    Vec3 angularVelocity() const;
    void setVelocity(const Vec3& linear, const Vec3& angular);

private:
    struct Parts;
    RaycastVehicle(PhysicsWorld& world, std::unique_ptr<Parts> parts);

    PhysicsWorld& world_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tv
