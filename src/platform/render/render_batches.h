#pragma once
// The scene's mesh renderers split into dynamic ones, drawn as instanced copies gathered each
// frame, and static ones, rebuilt only when a static renderer changes: small meshes merged into
// GPU batches, heavier ones (props: lamps, trees) kept as instanced copies that every pass
// culls one by one, so only what is in view costs vertex work.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/gpu_mesh.h"
#include "platform/render/mesh_instances.h"
#include "platform/render/static_batches.h"

namespace tv {

class GameObject;
class GpuMeshCache;
class MaterialLibrary;
class MeshLibrary;
class MeshRenderer;

class RenderBatches {
public:
    struct GpuBatch {
        StaticBatch cpu;  // vertices are dropped after upload; bounds and slots stay
        std::unique_ptr<GpuMesh> mesh;
    };

    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void objectActiveChanged(const GameObject& o);
    /// Batches are built again on the next rebuild().
    void markDirty() { dirty_ = true; }
    /// Moves renderers whose static flag changed and rebuilds the batches if anything changed.
    void rebuild(const MeshLibrary* meshes, MaterialLibrary* materials, GpuMeshCache& cache);
    /// Forgets the scene's renderers.
    void clear();
    /// Frees the GL objects; the next rebuild() uploads again.
    void releaseGpu();

    const std::vector<GpuBatch>& batches() const { return batches_; }
    /// Static renderers of meshes too big to merge.
    const MeshInstances& staticInstances() const { return staticInstances_; }
    const std::unordered_set<MeshRenderer*>& dynamicRenderers() const { return dynamic_; }

private:
    void sortByStaticFlag();
    void build(const MeshLibrary& meshes, MaterialLibrary* materials, GpuMeshCache& cache);

    std::unordered_set<MeshRenderer*> dynamic_;
    std::unordered_set<MeshRenderer*> static_;
    std::unordered_map<MeshRenderer*, uint64_t> revisions_;
    bool dirty_ = true;
    std::vector<GpuBatch> batches_;
    MeshInstances staticInstances_;
};

}  // namespace tv
