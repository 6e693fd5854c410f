/*
 * Runs a car on a Bullet raycast vehicle, hooked into the physics world's steps. Before a step it
 * makes sure the vehicle exists, takes input from the keyboard or from the input source beside it,
 * and turns that into engine, brake and steering values per wheel. After the step it copies speed,
 * gear and wheel contact back into its own fields and the wheel colliders, and lateUpdate poses
 * the drawn wheels. The vehicle is built on demand and dropped when its body goes, so the methods
 * that use it depend on ensureBuilt or check vehicle_ first.
 */
#include "platform/vehicles/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_vehicle.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/vehicles/vehicle_input_source.h"

namespace tv {

namespace {
// From m/s to km/h: 10 m/s is 36 km/h.
constexpr float kKmh = 3.6f;
}

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

void VehicleController::onEnable() {
    world_ = scene().services().get<PhysicsWorld>();
    if (world_) world_->addStepListener(this);
}

void VehicleController::onDisable() {
    // The vehicle was created in this world, so it goes before the pointer to the world is
    // cleared.
    tearDown();
    if (world_) world_->removeStepListener(this);
    world_ = nullptr;
}

void VehicleController::bodyRemoving(const Rigidbody& rb) {
    // The vehicle refers to this body and must not outlive it. A later step builds a new one if a
    // usable body is there.
    if (&rb == body_) tearDown();
}

void VehicleController::tearDown() {
    vehicle_.reset();
    body_ = nullptr;
}

// Keeps the present vehicle while it still drives the same enabled Rigidbody, and otherwise starts
// over. Runs before each step, so a body that was disabled or replaced is noticed there.
bool VehicleController::ensureBuilt() {
    if (!world_ || !isActiveAndEnabled()) return false;
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    if (!rb || !rb->isActiveAndEnabled()) rb = nullptr;
    if (vehicle_ && rb && body_ == rb && vehicle_->drives(*rb)) return true;
    tearDown();
    vehicle_ = rb ? RaycastVehicle::create(*world_, *rb) : nullptr;
    if (!vehicle_) {
        // Building is tried again on each step, so warned_ keeps a lasting problem from filling
        // the log. The missing-wheels error in build shares the flag.
        if (!warned_) {
            warned_ = true;
            log().error("VehicleController on '" + gameObject().path() + "' needs an enabled Rigidbody on the same object");
        }
        return false;
    }
    body_ = rb;
    inputSource_ = gameObject().getComponent<VehicleInputSource>();
    build();
    return true;
}

// Collects enabled wheel colliders from the direct children and adds them to the vehicle in the
// same order. That order matters: later code uses one index for both wheels_ and the vehicle's
// wheels.
void VehicleController::build() {
    wheels_.clear();
    for (GameObject* child : gameObject().children()) {
        if (auto* w = child->getComponent<WheelCollider>(); w && w->isActiveAndEnabled()) wheels_.push_back(w);
    }
    if (wheels_.empty() && !warned_) {
        warned_ = true;
        log().error("VehicleController on '" + gameObject().path() + "' has no WheelCollider children");
    }
    const Vec3 carPos = gameObject().position();
    const Quat carInv = glm::inverse(gameObject().rotation());
    for (WheelCollider* w : wheels_) {
        // Brings the wheel's place into the car's own frame. With the car at (10, 0, 0) turned 90
        // degrees about Y, a wheel at (11.5, 0, 0) gets the local point (0, 0, 1.5).
        const Vec3 conn = carInv * (w->gameObject().position() - carPos);
        vehicle_->addWheel(conn, w->suspensionDistance, w->radius, w->steer);
    }
    applyWheelSettings();
}

// Derives spring and damper values from the wheel fields and gravity. It runs before every step,
// so changed fields take effect at the next one.
void VehicleController::applyWheelSettings() {
    const int n = vehicle_->wheelCount();
    const float g = std::abs(world_->gravity().y);
    for (int i = 0; i < n; ++i) {
        const WheelCollider& w = *wheels_[size_t(i)];
        const float travel = std::max(w.suspensionDistance, 0.01f);
        // Stiffness per kg of car so that its weight, shared by the wheels, presses the spring
        // by targetPosition of the travel.
        const float pressed = travel * std::clamp(w.targetPosition, 0.05f, 0.9f);
        // With gravity 9.81, four wheels, 0.2 m of travel and targetPosition 0.5, pressed is 0.1
        // and k is about 24.5. The lower bounds on travel and targetPosition keep the divisor
        // above zero.
        const float k = g / (float(n) * pressed);
        // The usual 2 * ratio * sqrt(stiffness) for the whole car per kg, shared among the wheels.
        // Continuing the example with a ratio of 0.5, this gives about 2.48 per wheel.
        const float damping = 2 * std::clamp(w.dampingRatio, 0.1f, 2.0f) * std::sqrt(float(n) * k) / float(n);
        RaycastWheelSettings s;
        s.restLength = travel;
        s.maxTravel = travel;
        s.radius = std::max(w.radius, 0.05f);
        s.stiffness = k;
        s.dampingCompression = damping;
        s.dampingRelaxation = damping;
        s.frictionSlip = w.frictionSlip;
        vehicle_->setWheel(i, s);
    }
}

void VehicleController::readKeyboard() {
    const Input& in = scene().input();
    input.throttle = std::clamp(in.getAxis("Vertical"), -1.0f, 1.0f);
    input.steer = std::clamp(in.getAxis("Horizontal"), -1.0f, 1.0f);
    input.handBrake = in.getKey("Jump");
    input.shift = in.getKey("Shift");
}

// Input has to be settled before drive reads it. The input source is asked only while the player
// is not in control; when neither branch runs, input keeps its last values.
void VehicleController::prePhysicsStep(float dt) {
    if (!hasStarted() || !ensureBuilt()) return;
    if (playerControlled && keyboardControl) readKeyboard();
    else if (!playerControlled && inputSource_ && inputSource_->isActiveAndEnabled()) inputSource_->driveInput(*this, dt);
    applyWheelSettings();
    drive(dt);
}

void VehicleController::drive(float dt) {
    RaycastVehicle& v = *vehicle_;
    const int n = v.wheelCount();
    if (n == 0) return;
    const Vec3 vel = v.velocity();
    const Vec3 fwd = v.forward();
    const float fs = glm::dot(vel, fwd) * kKmh;
    const float throttle = std::clamp(input.throttle, -1.0f, 1.0f);

    // steerSpeed is not scaled by dt, so it applies per physics step, not per second.
    steer = moveTowards(steer, std::clamp(input.steer, -1.0f, 1.0f), steerSpeed);
    const float drivePerN = enginePower * forcePerPower * (input.shift ? shiftPowerFactor : 1.0f);
    int motors = 0;
    for (const WheelCollider* w : wheels_) motors += w->motor ? 1 : 0;
    // With no wheel marked as motor, all of them drive. The engine force is divided by this count,
    // so the total stays the same however many wheels share it.
    if (motors == 0) motors = n;

    float engine = 0;  // newtons over all motor wheels
    float brake = 0;   // newtons over all wheels
    if (throttle > 0.01f) {
        // Throttle against the direction of travel brakes first: at -5 km/h forward throttle
        // brakes, and above -1 km/h the engine takes over. The reverse branch mirrors this.
        if (fs < -1) brake = throttle * brakeForce;
        else if (fs < maxForwardSpeed) engine = throttle * drivePerN;
        else brake = rollingResistance * 4;  // over the limit (a boost just ended): ease back
    } else if (throttle < -0.01f) {
        // Here throttle is negative, so it is negated to give a positive brake, while the engine
        // force keeps its sign and pushes backwards. At the reverse limit neither applies and the
        // car coasts.
        if (fs > 1) brake = -throttle * brakeForce;
        else if (fs > -maxReverseSpeed) engine = throttle * drivePerN * 0.6f;
    } else {
        brake = rollingResistance;
        if (fs > maxForwardSpeed) brake = rollingResistance * 4;
    }
    // Bullet's brake is an impulse limit per wheel per step.
    for (int i = 0; i < n; ++i) {
        const WheelCollider& w = *wheels_[size_t(i)];
        const bool isMotor = w.motor || motors == n;
        v.setEngineForce(i, isMotor ? engine / float(motors) : 0);
        float wheelBrake = brake / float(n);
        // The hand brake acts only on wheels that do not steer. Dividing by half the wheel count
        // gives out exactly handBrakeForce when two of four wheels are unsteered; the max guards a
        // single-wheel car, where n / 2 is 0.
        if (input.handBrake && !w.steer) wheelBrake += handBrakeForce / float(std::max(1, n / 2));
        // Force times step time gives the impulse: 4000 N over four wheels at a 0.02 s step is 20
        // per wheel.
        v.setBrake(i, wheelBrake * dt);
        v.setSteering(i, w.steer ? glm::radians(steer * maxSteerAngle) : 0);
    }
    // Must follow the loop, because it overwrites the engine and brake values just set.
    if (std::abs(throttle) <= 0.01f && std::abs(fs) < 1.5f) holdAtRest();
}

void VehicleController::holdAtRest() {
    // Bullet's raycast vehicle creeps at a standstill (its rolling friction is not shared
    // between the wheels): brake hard and take out the sideways and forward drift.
    RaycastVehicle& v = *vehicle_;
    for (int i = 0; i < v.wheelCount(); ++i) {
        v.setEngineForce(i, 0);
        // Passed whole to each wheel, neither shared out nor multiplied by dt, so the limit is far
        // higher than in normal braking.
        v.setBrake(i, brakeForce);
    }
    const Vec3 lin = v.velocity();
    const Vec3 ang = v.angularVelocity();
    // Halves the ground drift and the yaw on each step, leaving 1/32 after five. Vertical speed,
    // pitch and roll stay as they are, so the suspension can still settle.
    v.setVelocity(Vec3(lin.x * 0.5f, lin.y, lin.z * 0.5f), Vec3(ang.x, ang.y * 0.5f, ang.z));
}

void VehicleController::postPhysicsStep(float) {
    if (!vehicle_) return;
    readState();
}

void VehicleController::readState() {
    const RaycastVehicle& v = *vehicle_;
    forwardSpeed = v.speedKmh();
    // Taken from the forward speed alone, so sliding sideways does not count as speed.
    speed = std::abs(forwardSpeed);
    const GearState g = gearFor(gears, forwardSpeed);
    currentGear = g.gear;
    engineRPM = g.rpm;
    for (int i = 0; i < v.wheelCount(); ++i) {
        const RaycastWheelState info = v.wheel(i);
        WheelCollider& w = *wheels_[size_t(i)];
        w.isGrounded = info.inContact;
        // How far the spring is pressed in from its rest length; 0 when it is fully extended.
        w.compression = info.restLength - info.suspensionLength;
        w.rpm = glm::degrees(info.deltaRotation) / 0.02f / 6.0f;
        w.skid = info.skid;
    }
}

void VehicleController::lateUpdate() {
    if (!vehicle_ || !world_) return;
    // Drawn wheels follow the car's blended pose, so they do not shake against the body.
    const Vec3 carPos = world_->interpolatedPosition(gameObject());
    const Quat carRot = world_->interpolatedRotation(gameObject());
    const RaycastVehicle& v = *vehicle_;
    for (int i = 0; i < v.wheelCount(); ++i) {
        WheelCollider& w = *wheels_[size_t(i)];
        if (!w.visual) continue;
        const RaycastWheelState info = v.wheel(i);
        // The wheel centre hangs below its connection point by the current spring length, along
        // the car's own down axis.
        const Vec3 local = info.connection - Vec3(0, info.suspensionLength, 0);
        // The right-hand rotation applies first: the wheel spins about its axle, then the steering
        // turns that axle. Swapped, the steering axis would tilt round with the spin.
        const Quat turn = glm::angleAxis(info.steering, Vec3(0, 1, 0)) * glm::angleAxis(info.rotation, Vec3(1, 0, 0));
        w.visual->setPosition(carPos + carRot * local);
        w.visual->setRotation(carRot * turn);
    }
}

namespace {
// The raycast vehicle drives the body beside it on the wheels below it.
std::string needsBodyAndWheels(const ComponentFacts& car) {
    // The body is checked first, so an object lacking both hears about the wheels only once it has
    // a Rigidbody.
    if (car.onObject<Rigidbody>() == 0) return "needs a Rigidbody on the same object: add one to '" + car.objectName() + "'";
    if (car.onChildren<WheelCollider>() == 0)
        return "has no wheels: give '" + car.objectName() + "' a child object with a WheelCollider for each wheel";
    return "";
}
}  // namespace

// The limits support drive: a shiftPowerFactor of at least 1 means shift cannot weaken the engine,
// and brake forces that are not negative keep the brake values from changing sign.
void VehicleController::describe(ComponentSchema<VehicleController>& s) {
    s.require(needsBodyAndWheels)
        .field("enginePower", &VehicleController::enginePower).atLeast(0)
        .field("maxForwardSpeed", &VehicleController::maxForwardSpeed).above(0)
        .field("playerControlled", &VehicleController::playerControlled)
        .field("keyboardControl", &VehicleController::keyboardControl)
        .field("forcePerPower", &VehicleController::forcePerPower).above(0)
        .field("maxReverseSpeed", &VehicleController::maxReverseSpeed).above(0)
        .field("brakeForce", &VehicleController::brakeForce).atLeast(0)
        .field("handBrakeForce", &VehicleController::handBrakeForce).atLeast(0)
        .field("rollingResistance", &VehicleController::rollingResistance).atLeast(0)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle).range(0, 60)
        .field("steerSpeed", &VehicleController::steerSpeed).range(0, 1)
        .field("shiftPowerFactor", &VehicleController::shiftPowerFactor).atLeast(1)
        .field("speed", &VehicleController::speed)
        .field("currentGear", &VehicleController::currentGear)
        .field("engineRPM", &VehicleController::engineRPM).atLeast(0);
}

TV_REGISTER_COMPONENT(VehicleController)

}  // namespace tv
