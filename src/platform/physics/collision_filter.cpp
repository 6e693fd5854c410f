/*
 * Keeps one bit mask per layer, in which bit b of mask a says whether layers a and b may touch.
 * Setting a pair writes both directions, so a lookup gives the same answer for either order of the
 * two layers.
 */
#include "platform/physics/collision_filter.h"

#include <cassert>
#include <cstddef>

#include "platform/physics/physics_record.h"

namespace tv {

CollisionFilter::CollisionFilter() { layerMasks_.fill(kAllLayers); }

void CollisionFilter::setLayerCollision(int a, int b, bool collide) {
    assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && "setLayerCollision: layers are 0..31");
    auto set = [&](int x, int y) {
        if (collide) {
            layerMasks_[size_t(x)] |= 1u << y;
        } else {
            layerMasks_[size_t(x)] &= ~(1u << y);
        }
    };
    set(a, b);
    set(b, a);
}

bool CollisionFilter::layersCollide(int a, int b) const {
    // A layer outside 0..31 touches nothing; returning here also keeps the index and the shift in
    // range.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (layerMasks_[size_t(a)] >> b) & 1u;
}

bool CollisionFilter::pairAllowed(const PhysicsRecord& a, const PhysicsRecord& b) const {
    if (!a.moving() && !b.moving()) return false;
    if (a.kind == PhysicsRecord::Kind::Trigger && b.kind == PhysicsRecord::Kind::Trigger) return false;
    // A car's own zones never report the car.
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;
    return layersCollide(a.layer, b.layer);
}

}  // namespace tv
