#pragma once
// Rays against the Bullet world with our filters (layers, triggers, a body's own colliders)
// and an exact test for boxes. Internal to the physics folder; PhysicsWorld offers it outside.
#include "platform/physics/physics_types.h"

class btCollisionObject;
class btCollisionWorld;

namespace tv {

struct PhysicsRayResult {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    float fraction = 0;  ///< 0 at `from`, 1 at `to`.
    int childIndex = -1;
};

class PhysicsRayQuery {
public:
    explicit PhysicsRayQuery(btCollisionWorld& world) : world_(world) {}

    /// Closest accepted hit between the two points; the Bullet object hit or null.
    const btCollisionObject* cast(const Vec3& from, const Vec3& to, const RaycastQuery& query,
                                  PhysicsRayResult& out) const;

    static bool accepts(const btCollisionObject& o, const RaycastQuery& q);
    static Collider* colliderOf(const btCollisionObject& o, int childIndex);
    /// Turns a hit of cast() along a ray of maxDistance metres into what game code sees.
    static void fillHit(const btCollisionObject& o, const PhysicsRayResult& r, float maxDistance, RaycastHit& hit);

private:
    btCollisionWorld& world_;
};

}  // namespace tv
