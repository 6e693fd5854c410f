#pragma once
#include "platform/physics/collider.h"

namespace tv {

/// Upright capsule along the object's Y axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.3f;  ///< [Limit: > 0 m]
    float height = 1.8f;  ///< Total height including both caps, metres. [Limit: >= 2 * radius]

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    static void describe(ComponentSchema<CapsuleCollider>& s);
};

}  // namespace tv
