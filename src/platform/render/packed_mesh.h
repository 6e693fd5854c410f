#pragma once
// A mesh as compact scene data: {"v": [x, y, z, x, y, z, ...], "t": [a, b, c, ...]}, corner
// positions and triangles as index triples (b-a)x(c-a) pointing outwards. The scene loader checks
// the data before anything is built, so a broken mesh refuses its file with the fault named;
// state dumps show its size, not its numbers.
#include <string>

#include "platform/render/mesh_data.h"
#include "platform/scene/component_registry.h"

namespace tv {

struct PackedMeshData {
    MeshData mesh;
    size_t vertexCount = 0;
};

/// Empty when `j` is sound packed mesh data; otherwise what is wrong, with the place.
std::string checkPackedMesh(const nlohmann::json& j);
/// The mesh of data that checkPackedMesh accepted.
PackedMeshData unpackMesh(const nlohmann::json& j);

namespace detail {
template <>
struct FieldTraits<PackedMeshData> {
    static FieldType type() { return {FieldKind::String}; }
    static std::string check(const nlohmann::json& j) { return checkPackedMesh(j); }
    static void assign(PackedMeshData& v, const nlohmann::json& j, RefResolver&) { v = unpackMesh(j); }
    static nlohmann::json dump(const PackedMeshData& v) {
        return std::to_string(v.vertexCount) + " vertices, " + std::to_string(v.mesh.triangleCount()) + " triangles";
    }
};
}  // namespace detail

/// Adds its mesh to the scene's mesh library under `meshName` (renderers name it like a built-in shape).
class PackedMesh : public Component {
public:
    std::string meshName;
    PackedMeshData data;

    void awake() override;
    static void describe(ComponentSchema<PackedMesh>& s);
};

}  // namespace tv
