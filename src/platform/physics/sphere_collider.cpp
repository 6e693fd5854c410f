/*
 * Builds a Bullet sphere from the radius and the object's scale. A sphere cannot be stretched, so
 * the largest axis counts, without its sign: radius 0.5 at scale (1, -3, 2) gives 1.5 m. A result
 * of 0 or less is logged and yields null.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) const {
    const float r = radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    if (r <= 0) {
        log().error("SphereCollider on '" + gameObject().path() + "': radius must be above 0");
        return nullptr;
    }
    return std::make_unique<btSphereShape>(r);
}

void SphereCollider::describe(ComponentSchema<SphereCollider>& s) {
    describeCollider(s);
    s.field("radius", &SphereCollider::radius).above(0);
}

TV_REGISTER_COMPONENT(SphereCollider)

}  // namespace tv
