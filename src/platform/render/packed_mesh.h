#pragma once
// A mesh as compact scene data: {"v": [x, y, z, x, y, z, ...], "t": [a, b, c, ...]}, corner
// positions and triangles as index triples (b-a)x(c-a) pointing outwards. The scene loader checks
// the data before anything is built, so a broken mesh refuses its file with the fault named;
// state dumps show its size, not its numbers.
#include <string>

#include "platform/render/mesh_data.h"
#include <nlohmann/json_fwd.hpp>

#include "platform/scene/component_decl.h"

namespace tv {

struct PackedMeshData {
    MeshData mesh;
    size_t vertexCount = 0;
};

/// Empty when `j` is sound packed mesh data; otherwise what is wrong, with the place.
std::string checkPackedMesh(const nlohmann::json& j);
/// The mesh of data that checkPackedMesh accepted.
PackedMeshData unpackMesh(const nlohmann::json& j);


/// Adds its mesh to the scene's mesh library under `meshName` (renderers name it like a built-in shape).
class PackedMesh : public Component {
public:
    std::string meshName;
    PackedMeshData data;

    void awake() override;
    static void describe(ComponentSchema<PackedMesh>& s);
};

}  // namespace tv
