#pragma once
// The car's drive on Bullet's raycast vehicle. Engine power and the forward speed limit are read
// and written by the game (upgrades, nitro); the wheels are the WheelCollider children of the
// car. The player's car reads the keyboard itself in the simple control mode; otherwise whoever
// drives it (the game's touch controls) writes `input` before each physics step, or a
// VehicleInputSource beside the controller (traffic) is asked for it at each step.
#include <memory>
#include <vector>

#include "platform/physics/physics_types.h"
#include "platform/scene/component_decl.h"
#include "platform/vehicles/gear_box.h"

namespace tv {

class PhysicsWorld;
class RaycastVehicle;
class Rigidbody;
class VehicleInputSource;
class WheelCollider;

struct VehicleInput {
    float throttle = 0;  ///< -1 full reverse or brake .. 1 full throttle.
    float steer = 0;     ///< Wanted steering, -1 left .. 1 right; the wheels move towards it.
    bool handBrake = false;
    bool shift = false;  ///< Sport mode: more engine force, same limit.
};

class VehicleController : public Component, public PhysicsStepListener {
public:
    float enginePower = 60;       ///< Engine force scale. [Limit: >= 0]
    float maxForwardSpeed = 95;   ///< km/h. [Limit: > 0]
    bool playerControlled = false;
    /// Read the keyboard ("Vertical", "Horizontal", "Jump" hand brake, "Shift") while player-controlled.
    bool keyboardControl = true;

    float forcePerPower = 50;     ///< Newtons of drive per unit of engine power. [Limit: > 0]
    float maxReverseSpeed = 30;   ///< km/h. [Limit: > 0]
    float brakeForce = 12000;     ///< Newtons over all wheels at full brake. [Limit: >= 0]
    float handBrakeForce = 9000;  ///< Newtons over the rear wheels. [Limit: >= 0]
    float rollingResistance = 250;///< Newtons slowing a car left rolling. [Limit: >= 0]
    float maxSteerAngle = 32;     ///< Degrees at full lock. [Limit: 0..60]
    float steerSpeed = 0.07f;     ///< Steering change per physics step. [Limit: 0..1]
    float shiftPowerFactor = 1.25f; ///< Drive factor while shift is held. [Limit: >= 1]
    GearBoxDef gears;

    VehicleInput input;

    // State, after every physics step.
    float speed = 0;        ///< km/h, forward or back.
    float forwardSpeed = 0; ///< km/h, below 0 when rolling backwards.
    int currentGear = 1;
    float engineRPM = 900;
    float steer = 0;        ///< Current steering, -1..1.

    VehicleController();
    ~VehicleController() override;
    const std::vector<Ref<WheelCollider>>& wheels() const { return wheels_; }

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void prePhysicsStep(float dt) override;
    void postPhysicsStep(float dt) override;
    void bodyRemoving(const Rigidbody& rb) override;
    static void describe(ComponentSchema<VehicleController>& s);

private:
    bool ensureBuilt();
    void build();
    void tearDown();
    void applyWheelSettings();
    void readKeyboard();
    void drive(float dt);
    void holdAtRest();
    void readState();

    std::unique_ptr<RaycastVehicle> vehicle_;
    PhysicsWorld* world_ = nullptr;
    Ref<Rigidbody> body_;
    std::vector<Ref<WheelCollider>> wheels_;
    Ref<VehicleInputSource> inputSource_;
    bool warned_ = false;
};

}  // namespace tv
