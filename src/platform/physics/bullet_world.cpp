#include "platform/physics/bullet_world.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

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

/// Bullet's hashed pair cache finds the pairs of a leaving proxy by walking every pair in the
/// world. This one keeps each proxy's partners, so an object leaves in time proportional to
/// what it touches. The pairs are cleaned and removed in the order the walk would take them,
/// so the pair and manifold arrays come out exactly as Bullet would leave them.
class PartneredPairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
        const int before = getNumOverlappingPairs();
        btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
        if (getNumOverlappingPairs() > before) {
            partners_[p0].push_back(p1);
            partners_[p1].push_back(p0);
        }
        return pair;
    }

    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) override {
        const int before = getNumOverlappingPairs();
        void* info = btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
        if (getNumOverlappingPairs() < before) {
            unlink(p0, p1);
            unlink(p1, p0);
        }
        return info;
    }

    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        // Cleaning moves no pair, so ascending array order is the walk's order.
        pairsOf(proxy);
        std::sort(found_.begin(), found_.end());
        for (btBroadphasePair* p : found_) cleanOverlappingPair(*p, dispatcher);
    }

    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        // The walk removes the pair at the lowest index, moves the last pair into its place and
        // looks at that place again. Taking this proxy's pairs from the lowest index, with the
        // last one stepping into the hole when it is ours too, removes them in the same order.
        pairsOf(proxy);
        std::vector<int>& at = indices_;
        at.clear();
        const btBroadphasePair* base = getOverlappingPairArrayPtr();
        for (btBroadphasePair* p : found_) at.push_back(static_cast<int>(p - base));
        std::sort(at.begin(), at.end());
        size_t next = 0;
        while (next < at.size()) {
            const int i = at[next];
            const int last = getNumOverlappingPairs() - 1;
            btBroadphasePair& pair = getOverlappingPairArray()[i];
            removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
            if (last != i && at.back() == last) {
                at.pop_back();  // now at i, and taken next
            } else {
                ++next;
            }
        }
        // Nothing may keep naming a proxy about to be freed.
        if (auto it = partners_.find(proxy); it != partners_.end()) {
            for (btBroadphaseProxy* other : std::vector<btBroadphaseProxy*>(it->second)) unlink(other, proxy);
            partners_.erase(proxy);
        }
    }

private:
    /// Fills found_ with the proxy's pairs.
    void pairsOf(btBroadphaseProxy* proxy) {
        found_.clear();
        auto it = partners_.find(proxy);
        if (it == partners_.end()) return;
        for (btBroadphaseProxy* other : it->second) {
            if (btBroadphasePair* p = findPair(proxy, other)) found_.push_back(p);
        }
    }

    void unlink(btBroadphaseProxy* from, btBroadphaseProxy* other) {
        auto it = partners_.find(from);
        if (it == partners_.end()) return;
        auto& list = it->second;
        auto at = std::find(list.begin(), list.end(), other);
        if (at != list.end()) {
            *at = list.back();
            list.pop_back();
        }
    }

    // A proxy's list lives as long as the proxy, so pairs that come and go cost no allocation.
    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
    std::vector<btBroadphasePair*> found_;
    std::vector<int> indices_;
};

/// Bullet removes a body by searching the array of moving bodies; this world remembers each
/// body's place in it and swaps the last one in, which leaves the array as the search would.
class IndexedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override {
        const int before = m_nonStaticRigidBodies.size();
        btDiscreteDynamicsWorld::addRigidBody(body);
        noteAdded(body, before);
    }

    void addRigidBody(btRigidBody* body, int group, int mask) override {
        const int before = m_nonStaticRigidBodies.size();
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        noteAdded(body, before);
    }

    void removeRigidBody(btRigidBody* body) override {
        if (auto it = slots_.find(body); it != slots_.end()) {
            const int slot = it->second;
            slots_.erase(it);
            const int last = m_nonStaticRigidBodies.size() - 1;
            if (slot != last) {
                m_nonStaticRigidBodies.swap(slot, last);
                slots_[m_nonStaticRigidBodies[slot]] = slot;
            }
            m_nonStaticRigidBodies.pop_back();
        }
        btCollisionWorld::removeCollisionObject(body);
    }

private:
    void noteAdded(btRigidBody* body, int before) {
        const int n = m_nonStaticRigidBodies.size();
        if (n > before && m_nonStaticRigidBodies[n - 1] == body) slots_[body] = n - 1;
    }

    std::unordered_map<const btRigidBody*, int> slots_;
};
}  // namespace

BulletWorld::BulletWorld(const Vec3& gravity, const CollisionFilter& filter) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    pairs_ = std::make_unique<PartneredPairCache>();
    broadphase_ = std::make_unique<btDbvtBroadphase>(pairs_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<IndexedDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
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
    pairs_.reset();
    dispatcher_.reset();
    config_.reset();
}

}  // namespace tv
