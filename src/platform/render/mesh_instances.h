#pragma once
// The moving renderers of one frame, gathered once for every camera and pass: opaque ones
// grouped by mesh, so a pass draws all copies of a mesh (coins, pedestrians, traffic cars) with
// one instanced call whatever their number, and blended ones kept apart to be sorted by
// distance.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/math.h"

namespace tv {

class GpuMesh;
class GpuMeshCache;
class MaterialLibrary;
class MeshLibrary;
class MeshRenderer;
struct Material;

struct MeshCopy {
    Mat4 world{1};
    Vec3 boundsMin{0}, boundsMax{0};  ///< World box.
    int layer = 0;
    float slot = 0;  ///< Its material's place in the group's table.
    bool castShadows = true;
};

/// Copies of one mesh; a mesh worn in more materials than a table holds takes several groups.
struct MeshGroup {
    GpuMesh* mesh = nullptr;
    std::vector<const Material*> materials;  ///< By slot; null draws white.
    std::vector<MeshCopy> copies;
    size_t next = SIZE_MAX;  ///< The mesh's next group, for colours past this table.
};

struct BlendedCopy {
    GpuMesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 world{1};
    int layer = 0;
};

class MeshInstances {
public:
    /// Sorts this frame's active renderers into groups; uploads meshes met for the first time.
    void gather(const std::unordered_set<MeshRenderer*>& renderers, MaterialLibrary* materials,
                const MeshLibrary* meshes, GpuMeshCache& cache);
    /// Forgets every copy; the groups keep their memory.
    void clear();
    /// Adds one renderer as it stands. `opaque` draws it opaque whatever its material, as the
    /// static batches do.
    void add(const MeshRenderer& r, MaterialLibrary* materials, const MeshLibrary* meshes, GpuMeshCache& cache,
             bool opaque = false);
    std::span<const MeshGroup> groups() const { return {groups_.data(), used_}; }
    const std::vector<BlendedCopy>& blended() const { return blended_; }

private:
    MeshGroup& groupFor(GpuMesh* mesh, const Material* material, float& slot);

    std::vector<MeshGroup> groups_;  ///< The first used_ are this frame's; the rest keep their memory.
    size_t used_ = 0;
    std::unordered_map<GpuMesh*, size_t> open_;  ///< Each mesh's first group this frame.
    std::vector<BlendedCopy> blended_;
};

}  // namespace tv
