#pragma once
// Static triangle mesh for ground and roads. Triangle meshes cannot move in Bullet, so this
// collider is ignored (with a logged error) on or below a Rigidbody.
#include <string>
#include <vector>

#include "platform/physics/collider.h"

namespace tv {

class MeshCollider : public Collider {
public:
    /// "plane": a flat 10 x 10 m square at the object's origin (scaled like the object);
    /// empty: the `vertices` and `triangles` below.
    std::string mesh;
    std::vector<Vec3> vertices;   ///< Object space, metres before scale.
    std::vector<int> triangles;   ///< Three vertex indices per triangle.

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    bool staticOnly() const override { return true; }
    static void describe(ComponentSchema<MeshCollider>& s);
};

}  // namespace tv
