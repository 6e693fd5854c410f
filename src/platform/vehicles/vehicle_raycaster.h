#pragma once
// Wheel rays for Bullet's raycast vehicle that never hit triggers or the car itself (Bullet's
// default raycaster ignores collision filtering).
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

namespace tv {

class GameObject;
class PhysicsWorld;

class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(PhysicsWorld& world, const GameObject& car) : world_(world), car_(car) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    PhysicsWorld& world_;
    const GameObject& car_;
};

}  // namespace tv
