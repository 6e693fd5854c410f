/*
 * Builds Bullet's triangle mesh shape either from a built-in plane or from the component's own
 * vertices and triangles. Bad input is logged and gives null instead of a shape, so callers must
 * be ready for that.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/base/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

namespace {

/// A mesh shape that owns its triangles, so the shape can be handed around alone.
class OwningMeshShape : public btBvhTriangleMeshShape {
public:
    // The base class is built from the raw pointer before mesh_ takes ownership; the triangles
    // stay at the same address and live as long as the shape.
    OwningMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale) const {
    std::vector<Vec3> verts = vertices;
    std::vector<int> tris = triangles;
    if (mesh == "plane") {
        verts = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        // The index order makes both triangles face up: for 0, 2, 1 the edges (10,0,10) and
        // (10,0,0) have a cross product along +Y.
        tris = {0, 2, 1, 0, 3, 2};
    } else if (!mesh.empty()) {
        log().error("MeshCollider on '" + gameObject().path() + "': unknown mesh '" + mesh + "' (use \"plane\" or vertices)");
        return nullptr;
    }
    if (tris.empty() || tris.size() % 3 != 0) {
        log().error("MeshCollider on '" + gameObject().path() + "': triangles must hold three indices per triangle");
        return nullptr;
    }
    auto triMesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i < tris.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
            // Checked before the vertices are read. With 4 vertices the valid indices are 0 to 3,
            // and one bad index refuses the whole mesh.
            if (tris[i + k] < 0 || static_cast<size_t>(tris[i + k]) >= verts.size()) {
                log().error("MeshCollider on '" + gameObject().path() + "': triangle index " +
                            std::to_string(tris[i + k]) + " is outside the " + std::to_string(verts.size()) + " vertices");
                return nullptr;
            }
        }
        // The scale goes into the vertices themselves, so a later change of scale needs a new
        // shape.
        triMesh->addTriangle(toBt(verts[tris[i]] * scale), toBt(verts[tris[i + 1]] * scale),
                             toBt(verts[tris[i + 2]] * scale));
    }
    return std::make_unique<OwningMeshShape>(std::move(triMesh));
}

void MeshCollider::describe(ComponentSchema<MeshCollider>& s) {
    describeCollider(s);
    s.field("mesh", &MeshCollider::mesh).field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles).atLeast(0);
}

TV_REGISTER_COMPONENT(MeshCollider)

}  // namespace tv
