/*
 * Finds the closest object along a ray. Bullet offers each candidate to needsCollision(), which
 * drops what the query excludes and tests plain boxes itself, while other shapes go on to Bullet's
 * own test and come back through addSingleResult(). The best box hit is held apart until finish()
 * compares it with Bullet's best, so the result may be read only after finish(). fillHit() then
 * turns the Bullet object and child index into colliders and game objects.
 */
#include "platform/physics/physics_ray_query.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_record.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace tv {

namespace {

const PhysicsRecord* recordOf(const btCollisionObject* o) {
    return static_cast<const PhysicsRecord*>(o->getUserPointer());
}

/// Exact ray against a box in its own frame (slab test); Bullet's convex casts lose the hit on
/// long boxes such as roads far from their centre.
bool rayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& to, float& fraction,
            btVector3& normal) {
    const btTransform inv = t.inverse();
    // In the box's frame the ray is a + t * d with t from 0 to 1, and the box is centred on the
    // origin along the axes.
    const btVector3 a = inv * from, d = inv * to - a;
    float tMin = 0, tMax = 1;
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces, so dividing by d would fail; it either lies
        // between them all the way or misses.
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        // With half 5, a -10 and d 20, t0 is 0.25 and t1 is 0.75. The ray enters through the
        // negative face, hence the sign -1; a ray going the other way swaps the two and enters
        // through the positive face.
        float t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        float s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > tMin) {
            tMin = t0;
            axis = i;
            sign = s;
        }
        tMax = std::min(tMax, t1);
        // The ray leaves one pair of faces before it enters another, so it passes the box by.
        if (tMin > tMax) return false;
    }
    if (axis < 0) return false;  // starts inside: no hit, as Bullet does
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = t.getBasis() * n;
    fraction = tMin;
    return true;
}

struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
    FilteredRay(const btVector3& from, const btVector3& to, const RaycastQuery& q)
        : ClosestRayResultCallback(from, to), query(q) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!PhysicsRayQuery::accepts(*o, query)) return false;
        // Bodies carry a compound, so their boxes go to Bullet; the exact test serves boxes of
        // static colliders and triggers.
        if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
        float f;
        btVector3 n;
        if (rayBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), m_rayFromWorld, m_rayToWorld, f, n) &&
            f < boxFraction) {
            boxFraction = f;
            boxNormal = n;
            boxObject = o;
        }
        // The box is dealt with, hit or not; returning true would have Bullet test it again.
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound Bullet passes the child's index in this field; -1 stands for no child.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const PhysicsRecord* r = recordOf(result.m_collisionObject);
        if (r->kind == PhysicsRecord::Kind::Body) {
            Collider* c = r->colliderAt(child);
            // Parts of one body can be on different layers, so the mask is applied to the part
            // that was hit. Returning the old fraction drops this hit and leaves farther ones
            // possible.
            if (!c || !((query.layerMask >> c->layer) & 1u)) return m_closestHitFraction;
        }
        hitChild = child;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    /// Folds the exact box hit into Bullet's result.
    void finish() {
        // Bullet's hit stays when it is nearer or equally near.
        if (!boxObject || (hasHit() && m_closestHitFraction <= boxFraction)) return;
        m_collisionObject = boxObject;
        m_closestHitFraction = boxFraction;
        m_hitNormalWorld = boxNormal;
        m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, boxFraction);
        hitChild = -1;
    }
    RaycastQuery query;
    int hitChild = -1;
    // Starts beyond the ray's end at 1, so the first box hit is taken. These fields are mutable
    // because needsCollision() is const.
    mutable float boxFraction = 2;
    mutable btVector3 boxNormal{0, 1, 0};
    mutable const btCollisionObject* boxObject = nullptr;
};

}  // namespace

const btCollisionObject* PhysicsRayQuery::cast(const Vec3& from, const Vec3& to, const RaycastQuery& query,
                                               PhysicsRayResult& out) const {
    FilteredRay cb(toBt(from), toBt(to), query);
    world_.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    cb.finish();
    if (!cb.hasHit()) return nullptr;
    out.point = toGlm(cb.m_hitPointWorld);
    out.normal = toGlm(cb.m_hitNormalWorld.normalized());
    out.fraction = cb.m_closestHitFraction;
    out.childIndex = cb.hitChild;
    return cb.m_collisionObject;
}

bool PhysicsRayQuery::accepts(const btCollisionObject& o, const RaycastQuery& q) {
    const PhysicsRecord* r = recordOf(&o);
    if (!r) return false;
    if (r->kind == PhysicsRecord::Kind::Trigger && !q.hitTriggers) return false;
    if (q.ignoreBodyOf) {
        if (r->object == q.ignoreBodyOf) return false;
        if (r->rigidbody && &r->rigidbody->gameObject() == q.ignoreBodyOf) return false;
    }
    // A body passes whatever its layer, because addSingleResult() checks its parts one by one. For
    // the others a mask of 4 accepts layer 2 alone.
    return r->kind == PhysicsRecord::Kind::Body || ((q.layerMask >> r->layer) & 1u);
}

Collider* PhysicsRayQuery::colliderOf(const btCollisionObject& o, int childIndex) {
    const PhysicsRecord* r = recordOf(&o);
    return r ? r->colliderAt(childIndex) : nullptr;
}

// The object must carry a record, which holds for the results of cast() because accepts() refuses
// objects without one.
void PhysicsRayQuery::fillHit(const btCollisionObject& o, const PhysicsRayResult& rr, float maxDistance,
                              RaycastHit& hit) {
    const PhysicsRecord* r = recordOf(&o);
    hit.point = rr.point;
    hit.normal = rr.normal;
    // A fraction of 0.25 on a ray of 40 m gives 10 m, so maxDistance must be the length of the ray
    // that was cast.
    hit.distance = rr.fraction * maxDistance;
    hit.collider = r->colliderAt(rr.childIndex);
    hit.gameObject = hit.collider ? &hit.collider->gameObject() : r->object;
    hit.rigidbody = r->rigidbody;
}

}  // namespace tv
