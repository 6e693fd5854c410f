#pragma once
#include "platform/physics/collider.h"

namespace tv {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  ///< Edge lengths before the object's scale. [Limit: each > 0 m]

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    static void describe(ComponentSchema<BoxCollider>& s);
};

}  // namespace tv
