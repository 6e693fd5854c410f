/*
 * Answers wheel rays with the physics world's own ray test, leaving out the car's body, and hands
 * the hit back in Bullet's terms.
 */
#include "platform/vehicles/vehicle_raycaster.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"

namespace tv {

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    RaycastQuery q;
    q.ignoreBodyOf = &car_;
    PhysicsWorld::RayResult hit;
    const btCollisionObject* o = world_.rayTest(toGlm(from), toGlm(to), q, hit);
    // Null means the wheel found no ground, and result stays unwritten.
    if (!o) return nullptr;
    result.m_hitPointInWorld = toBt(hit.point);
    result.m_hitNormalInWorld = toBt(hit.normal);
    result.m_distFraction = hit.fraction;
    return const_cast<btCollisionObject*>(o);
}

}  // namespace tv
