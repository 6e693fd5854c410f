#pragma once
#include "platform/physics/collider.h"

namespace tv {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  ///< Before the object's largest scale. [Limit: > 0 m]

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    static void describe(ComponentSchema<SphereCollider>& s);
};

}  // namespace tv
