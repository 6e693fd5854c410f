#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) const {
    const float r = radius * std::max(std::abs(scale.x), std::abs(scale.z));
    const float h = height * std::abs(scale.y);
    if (r <= 0 || h <= 0) {
        log().error("CapsuleCollider on '" + gameObject().path() + "': radius and height must be above 0");
        return nullptr;
    }
    // Bullet's height is the straight part between the caps.
    return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
}

void CapsuleCollider::describe(ComponentSchema<CapsuleCollider>& s) {
    describeCollider(s);
    s.field("radius", &CapsuleCollider::radius).above(0).field("height", &CapsuleCollider::height).above(0);
    // The height counts both caps, so it holds at least one whole sphere.
    s.require([](const ComponentFacts& c) -> std::string {
        if (c.number("height") >= 2 * c.number("radius")) return "";
        return "height must be at least twice the radius (both caps): raise height or lower radius";
    });
}

TV_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace tv
