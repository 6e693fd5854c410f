#pragma once
// The scene's mesh renderers split into dynamic ones, drawn one by one, and static ones, merged
// into GPU batches that are rebuilt only when a static renderer changes.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/gpu_mesh.h"
#include "platform/render/static_batches.h"

namespace tv {

class GameObject;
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
    void rebuild(const MeshLibrary* meshes);
    /// Forgets the scene's renderers.
    void clear();
    /// Frees the GL objects; the next rebuild() uploads again.
    void releaseGpu();

    const std::vector<GpuBatch>& batches() const { return batches_; }
    const std::unordered_set<MeshRenderer*>& dynamicRenderers() const { return dynamic_; }

private:
    void sortByStaticFlag();
    void build(const MeshLibrary& meshes);

    std::unordered_set<MeshRenderer*> dynamic_;
    std::unordered_set<MeshRenderer*> static_;
    std::unordered_map<MeshRenderer*, uint64_t> revisions_;
    bool dirty_ = true;
    std::vector<GpuBatch> batches_;
};

}  // namespace tv
