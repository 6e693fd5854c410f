/*
 * Drives a car body through Bullet's btRaycastVehicle. create() builds the ray caster and the
 * vehicle and registers it as an action of the loaded Bullet world, which then updates it inside
 * its own step. Settings, engine force, brake and steering are stored per wheel and take effect in
 * the next step; wheel() reads back what the last one left. The chassis is held as a raw Bullet
 * pointer, so drives() must confirm it after the body may have been rebuilt.
 */
#include "platform/physics/raycast_vehicle.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_ray_query.h"
#include "platform/physics/physics_world_bullet.h"
#include "platform/physics/rigidbody.h"

namespace tv {

namespace {

// Wheel rays that skip the car's own colliders and triggers.
class FilteredRaycaster : public btVehicleRaycaster {
public:
    FilteredRaycaster(PhysicsWorld& world, const GameObject& car) : world_(world), car_(car) {}

    // Bullet takes any non-null return as ground under the wheel. m_distFraction is the hit's
    // share of the ray, which is rest length plus radius long: with 0.36 + 0.33 = 0.69 m, a
    // fraction of 0.8 is 0.552 m, leaving 0.222 m of suspension.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        RaycastQuery q;
        q.ignoreBodyOf = &car_;
        PhysicsRayResult hit;
        const btCollisionObject* o = PhysicsWorldBullet::rayTest(world_, toGlm(from), toGlm(to), q, hit);
        if (!o) return nullptr;
        result.m_hitPointInWorld = toBt(hit.point);
        result.m_hitNormalInWorld = toBt(hit.normal);
        result.m_distFraction = hit.fraction;
        return const_cast<btCollisionObject*>(o);
    }

private:
    PhysicsWorld& world_;
    const GameObject& car_;
};

}  // namespace

// The vehicle points at the raycaster, so it is declared last and destroyed first.
struct RaycastVehicle::Parts {
    btRigidBody* chassis = nullptr;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<FilteredRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

std::unique_ptr<RaycastVehicle> RaycastVehicle::create(PhysicsWorld& world, const Rigidbody& chassis) {
    // Asking for the body applies pending additions, so a chassis enabled just now can already be
    // driven.
    btRigidBody* body = PhysicsWorldBullet::body(world, chassis);
    btDiscreteDynamicsWorld* bt = PhysicsWorldBullet::world(world);
    if (!body || !bt) return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->chassis = body;
    parts->raycaster = std::make_unique<FilteredRaycaster>(world, chassis.gameObject());
    parts->vehicle = std::make_unique<btRaycastVehicle>(parts->tuning, body, parts->raycaster.get());
    parts->vehicle->setCoordinateSystem(0, 1, 2);  // right X, up Y, forward Z
    // An engine force set on a wheel does not wake a sleeping body, so the chassis must never fall
    // asleep.
    body->forceActivationState(DISABLE_DEACTIVATION);
    // The world keeps only a raw pointer to the action; the destructor takes it out before parts_
    // frees it.
    bt->addAction(parts->vehicle.get());
    return std::unique_ptr<RaycastVehicle>(new RaycastVehicle(world, std::move(parts)));
}

RaycastVehicle::RaycastVehicle(PhysicsWorld& world, std::unique_ptr<Parts> parts)
    : world_(world), parts_(std::move(parts)) {}

// Removing an action that a world does not hold does nothing in Bullet, so another scene's world
// is left as it was.
RaycastVehicle::~RaycastVehicle() {
    // The Bullet world may be gone already (scene unloading) or be another scene's.
    if (btDiscreteDynamicsWorld* bt = PhysicsWorldBullet::world(world_)) bt->removeAction(parts_->vehicle.get());
}

bool RaycastVehicle::drives(const Rigidbody& chassis) const {
    return PhysicsWorldBullet::body(world_, chassis) == parts_->chassis;
}

// Wheels are numbered from 0 in the order they are added, and the other methods take that number.
// The tuning gives only starting values, which setWheel() replaces.
void RaycastVehicle::addWheel(const Vec3& connection, float restLength, float radius, bool steer) {
    parts_->vehicle->addWheel(toBt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0), restLength, radius,
                              parts_->tuning, steer);
}

int RaycastVehicle::wheelCount() const { return parts_->vehicle->getNumWheels(); }

void RaycastVehicle::setWheel(int i, const RaycastWheelSettings& s) {
    btWheelInfo& info = parts_->vehicle->getWheelInfo(i);
    info.m_suspensionRestLength1 = s.restLength;
    // Bullet wants this one length in centimetres: 0.36 m becomes 36.
    info.m_maxSuspensionTravelCm = s.maxTravel * 100;
    info.m_wheelsRadius = s.radius;
    info.m_suspensionStiffness = s.stiffness;
    info.m_wheelsDampingCompression = s.dampingCompression;
    info.m_wheelsDampingRelaxation = s.dampingRelaxation;
    info.m_frictionSlip = s.frictionSlip;
    info.m_maxSuspensionForce = s.maxSuspensionForce;
    info.m_rollInfluence = s.rollInfluence;
}

void RaycastVehicle::setEngineForce(int i, float newtons) { parts_->vehicle->applyEngineForce(newtons, i); }
void RaycastVehicle::setBrake(int i, float impulse) { parts_->vehicle->setBrake(impulse, i); }
void RaycastVehicle::setSteering(int i, float radians) { parts_->vehicle->setSteeringValue(radians, i); }

RaycastWheelState RaycastVehicle::wheel(int i) const {
    const btWheelInfo& info = parts_->vehicle->getWheelInfo(i);
    RaycastWheelState w;
    w.inContact = info.m_raycastInfo.m_isInContact;
    w.restLength = info.getSuspensionRestLength();
    w.suspensionLength = info.m_raycastInfo.m_suspensionLength;
    w.rotation = info.m_rotation;
    w.deltaRotation = info.m_deltaRotation;
    w.steering = info.m_steering;
    w.skid = info.m_skidInfo;
    w.connection = toGlm(info.m_chassisConnectionPointCS);
    return w;
}

float RaycastVehicle::speedKmh() const { return parts_->vehicle->getCurrentSpeedKmHour(); }

Vec3 RaycastVehicle::forward() const {
    // Column 2 of the rotation is the body's Z axis in world space, the same axis create() names
    // as forward.
    return toGlm(parts_->chassis->getWorldTransform().getBasis().getColumn(2));
}

Vec3 RaycastVehicle::velocity() const { return toGlm(parts_->chassis->getLinearVelocity()); }

Vec3 RaycastVehicle::angularVelocity() const { return toGlm(parts_->chassis->getAngularVelocity()); }

void RaycastVehicle::setVelocity(const Vec3& linear, const Vec3& angular) {
    parts_->chassis->setLinearVelocity(toBt(linear));
    parts_->chassis->setAngularVelocity(toBt(angular));
}

}  // namespace tv
