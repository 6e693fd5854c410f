#include "platform/vehicles/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/vehicles/vehicle_raycaster.h"

namespace tv {

struct VehicleController::Bullet {
    btRigidBody* chassis = nullptr;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<VehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

namespace {
constexpr float kKmh = 3.6f;
}

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

void VehicleController::onEnable() {
    world_ = scene().services().get<PhysicsWorld>();
    if (world_) world_->addStepListener(this);
}

void VehicleController::onDisable() {
    tearDown();
    if (world_) world_->removeStepListener(this);
    world_ = nullptr;
}

void VehicleController::bodyRemoving(const Rigidbody& rb) {
    if (&rb == body_) tearDown();
}

void VehicleController::tearDown() {
    if (bt_ && bt_->vehicle && world_ && world_->bulletWorld()) world_->bulletWorld()->removeAction(bt_->vehicle.get());
    bt_.reset();
    body_ = nullptr;
}

bool VehicleController::ensureBuilt() {
    if (!world_ || !isActiveAndEnabled()) return false;
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    btRigidBody* chassis = rb && rb->isActiveAndEnabled() ? world_->bulletBody(*rb) : nullptr;
    if (!chassis) {
        if (!warned_) {
            warned_ = true;
            log().error("VehicleController on '" + gameObject().path() + "' needs an enabled Rigidbody on the same object");
        }
        tearDown();
        return false;
    }
    if (bt_ && bt_->chassis == chassis && body_ == rb) return true;
    tearDown();
    body_ = rb;
    bt_ = std::make_unique<Bullet>();
    bt_->chassis = chassis;
    build();
    return true;
}

void VehicleController::build() {
    wheels_.clear();
    for (GameObject* child : gameObject().children()) {
        if (auto* w = child->getComponent<WheelCollider>(); w && w->isActiveAndEnabled()) wheels_.push_back(w);
    }
    if (wheels_.empty() && !warned_) {
        warned_ = true;
        log().error("VehicleController on '" + gameObject().path() + "' has no WheelCollider children");
    }
    bt_->raycaster = std::make_unique<VehicleRaycaster>(*world_, gameObject());
    bt_->vehicle = std::make_unique<btRaycastVehicle>(bt_->tuning, bt_->chassis, bt_->raycaster.get());
    bt_->vehicle->setCoordinateSystem(0, 1, 2);  // right X, up Y, forward Z
    bt_->chassis->forceActivationState(DISABLE_DEACTIVATION);
    const Vec3 carPos = gameObject().position();
    const Quat carInv = glm::inverse(gameObject().rotation());
    for (WheelCollider* w : wheels_) {
        const Vec3 conn = carInv * (w->gameObject().position() - carPos);
        bt_->vehicle->addWheel(toBt(conn), btVector3(0, -1, 0), btVector3(-1, 0, 0), w->suspensionDistance, w->radius,
                               bt_->tuning, w->steer);
    }
    applyWheelSettings();
    world_->bulletWorld()->addAction(bt_->vehicle.get());
}

void VehicleController::applyWheelSettings() {
    const int n = bt_->vehicle->getNumWheels();
    const float g = std::abs(world_->gravity().y);
    for (int i = 0; i < n; ++i) {
        const WheelCollider& w = *wheels_[size_t(i)];
        btWheelInfo& info = bt_->vehicle->getWheelInfo(i);
        const float travel = std::max(w.suspensionDistance, 0.01f);
        // Stiffness per kg of car so that its weight, shared by the wheels, presses the spring
        // by targetPosition of the travel.
        const float pressed = travel * std::clamp(w.targetPosition, 0.05f, 0.9f);
        const float k = g / (float(n) * pressed);
        const float damping = 2 * std::clamp(w.dampingRatio, 0.1f, 2.0f) * std::sqrt(float(n) * k) / float(n);
        info.m_suspensionRestLength1 = travel;
        info.m_maxSuspensionTravelCm = travel * 100;
        info.m_wheelsRadius = std::max(w.radius, 0.05f);
        info.m_suspensionStiffness = k;
        info.m_wheelsDampingCompression = damping;
        info.m_wheelsDampingRelaxation = damping;
        info.m_frictionSlip = w.frictionSlip;
        info.m_maxSuspensionForce = 1e7f;
        info.m_rollInfluence = 0.1f;
    }
}

void VehicleController::readKeyboard() {
    const Input& in = scene().input();
    input.throttle = std::clamp(in.getAxis("Vertical"), -1.0f, 1.0f);
    input.steer = std::clamp(in.getAxis("Horizontal"), -1.0f, 1.0f);
    input.handBrake = in.getKey("Jump");
    input.shift = in.getKey("Shift");
}

void VehicleController::prePhysicsStep(float dt) {
    if (!hasStarted() || !ensureBuilt()) return;
    if (playerControlled && keyboardControl) readKeyboard();
    applyWheelSettings();
    drive(dt);
}

void VehicleController::drive(float dt) {
    btRaycastVehicle& v = *bt_->vehicle;
    const int n = v.getNumWheels();
    if (n == 0) return;
    const Vec3 vel = toGlm(bt_->chassis->getLinearVelocity());
    const Vec3 fwd = toGlm(bt_->chassis->getWorldTransform().getBasis().getColumn(2));
    const float fs = glm::dot(vel, fwd) * kKmh;
    const float throttle = std::clamp(input.throttle, -1.0f, 1.0f);

    steer = moveTowards(steer, std::clamp(input.steer, -1.0f, 1.0f), steerSpeed);
    const float drivePerN = enginePower * forcePerPower * (input.shift ? shiftPowerFactor : 1.0f);
    int motors = 0;
    for (const WheelCollider* w : wheels_) motors += w->motor ? 1 : 0;
    if (motors == 0) motors = n;

    float engine = 0;  // newtons over all motor wheels
    float brake = 0;   // newtons over all wheels
    if (throttle > 0.01f) {
        if (fs < -1) brake = throttle * brakeForce;
        else if (fs < maxForwardSpeed) engine = throttle * drivePerN;
        else brake = rollingResistance * 4;  // over the limit (a boost just ended): ease back
    } else if (throttle < -0.01f) {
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
        v.applyEngineForce(isMotor ? engine / float(motors) : 0, i);
        float wheelBrake = brake / float(n);
        if (input.handBrake && !w.steer) wheelBrake += handBrakeForce / float(std::max(1, n / 2));
        v.setBrake(wheelBrake * dt, i);
        v.setSteeringValue(w.steer ? glm::radians(steer * maxSteerAngle) : 0, i);
    }
    if (std::abs(throttle) <= 0.01f && std::abs(fs) < 1.5f) holdAtRest();
}

void VehicleController::holdAtRest() {
    // Bullet's raycast vehicle creeps at a standstill (its rolling friction is not shared
    // between the wheels): brake hard and take out the sideways and forward drift.
    btRaycastVehicle& v = *bt_->vehicle;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        v.applyEngineForce(0, i);
        v.setBrake(brakeForce, i);
    }
    btVector3 lin = bt_->chassis->getLinearVelocity();
    bt_->chassis->setLinearVelocity(btVector3(lin.x() * 0.5f, lin.y(), lin.z() * 0.5f));
    btVector3 ang = bt_->chassis->getAngularVelocity();
    bt_->chassis->setAngularVelocity(btVector3(ang.x(), ang.y() * 0.5f, ang.z()));
}

void VehicleController::postPhysicsStep(float) {
    if (!bt_ || !bt_->vehicle) return;
    readState();
}

void VehicleController::readState() {
    btRaycastVehicle& v = *bt_->vehicle;
    forwardSpeed = v.getCurrentSpeedKmHour();
    speed = std::abs(forwardSpeed);
    const GearState g = gearFor(gears, forwardSpeed);
    currentGear = g.gear;
    engineRPM = g.rpm;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const btWheelInfo& info = v.getWheelInfo(i);
        WheelCollider& w = *wheels_[size_t(i)];
        w.isGrounded = info.m_raycastInfo.m_isInContact;
        w.compression = info.getSuspensionRestLength() - info.m_raycastInfo.m_suspensionLength;
        w.rpm = glm::degrees(info.m_deltaRotation) / 0.02f / 6.0f;
    }
}

void VehicleController::lateUpdate() {
    if (!bt_ || !bt_->vehicle || !world_) return;
    // Drawn wheels follow the car's blended pose, so they do not shake against the body.
    const Vec3 carPos = world_->interpolatedPosition(gameObject());
    const Quat carRot = world_->interpolatedRotation(gameObject());
    const btRaycastVehicle& v = *bt_->vehicle;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        WheelCollider& w = *wheels_[size_t(i)];
        if (!w.visual) continue;
        const btWheelInfo& info = v.getWheelInfo(i);
        const Vec3 local = toGlm(info.m_chassisConnectionPointCS) - Vec3(0, info.m_raycastInfo.m_suspensionLength, 0);
        const Quat turn = glm::angleAxis(info.m_steering, Vec3(0, 1, 0)) * glm::angleAxis(info.m_rotation, Vec3(1, 0, 0));
        w.visual->setPosition(carPos + carRot * local);
        w.visual->setRotation(carRot * turn);
    }
}

namespace {
// The raycast vehicle drives the body beside it on the wheels below it.
std::string needsBodyAndWheels(const ComponentFacts& car) {
    if (car.onObject<Rigidbody>() == 0) return "needs a Rigidbody on the same object: add one to '" + car.objectName() + "'";
    if (car.onChildren<WheelCollider>() == 0)
        return "has no wheels: give '" + car.objectName() + "' a child object with a WheelCollider for each wheel";
    return "";
}
}  // namespace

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
