/*
 * Builds a Bullet box from the edge lengths and the object's scale, and describes the size field
 * to the schema.
 */
#include "platform/physics/box_collider.h"

#include <glm/common.hpp>

#include "platform/base/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) const {
    // Bullet takes half extents, and abs keeps mirrored objects valid: size 2 at scale -3 gives 3.
    const Vec3 half = glm::abs(size * scale) * 0.5f;
    if (half.x <= 0 || half.y <= 0 || half.z <= 0) {
        log().error("BoxCollider on '" + gameObject().path() + "': size must be above 0 on every axis");
        return nullptr;
    }
    return std::make_unique<btBoxShape>(toBt(half));
}

void BoxCollider::describe(ComponentSchema<BoxCollider>& s) {
    describeCollider(s);
    s.field("size", &BoxCollider::size).above(0);
}

TV_REGISTER_COMPONENT(BoxCollider)

}  // namespace tv
