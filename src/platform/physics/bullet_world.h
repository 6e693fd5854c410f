/*
 * Owns a Bullet dynamics world together with the parts it points into, and hands out references
 * that hold only while this object lives.
 */
#pragma once
// The Bullet objects of one loaded scene, created and destroyed together. Internal to the
// physics folder.
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "platform/base/math.h"

namespace tv {

class CollisionFilter;

class BulletWorld {
public:
    // The filter is kept by reference, not copied, so it must outlive this object.
    BulletWorld(const Vec3& gravity, const CollisionFilter& filter);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDiscreteDynamicsWorld& world() { return *world_; }
    const btCollisionDispatcher& dispatcher() const { return *dispatcher_; }

private:
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    // The broadphase uses this cache without owning it, so the cache must be freed after it.
    std::unique_ptr<btOverlappingPairCache> pairs_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
};

}  // namespace tv
