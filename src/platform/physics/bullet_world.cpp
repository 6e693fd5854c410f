#include "platform/physics/bullet_world.h"

#include "platform/physics/bullet_convert.h"
#include "platform/physics/collision_filter.h"
#include "platform/physics/physics_record.h"

namespace tv {

namespace {
/// Pairs are decided by our rules, not by Bullet's groups.
struct OverlapFilter : btOverlapFilterCallback {
    explicit OverlapFilter(const CollisionFilter& f) : filter(f) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<PhysicsRecord*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<PhysicsRecord*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        return a && b && filter.pairAllowed(*a, *b);
    }
    const CollisionFilter& filter;
};
}  // namespace

BulletWorld::BulletWorld(const Vec3& gravity, const CollisionFilter& filter) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(toBt(gravity));
    // Sleeping bodies and static geometry keep their boxes; what moves them updates them.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<OverlapFilter>(filter);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

BulletWorld::~BulletWorld() {
    // The world goes before the parts it was built from.
    world_.reset();
    filter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
}

}  // namespace tv
