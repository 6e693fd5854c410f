#pragma once
// Merges static renderers into a few big meshes: one per ground cell and culling layer, with a
// table of up to kSlotsPerBatch materials each. Colours stay live because every vertex names
// its material slot and the colour comes from the shared material at draw time.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gpu_mesh.h"
#include "platform/render/mesh_data.h"

namespace tv {

struct StaticItem {
    std::shared_ptr<const MeshData> mesh;
    Mat4 world{1};
    std::string material;
    int layer = 0;
};

struct StaticBatch {
    int layer = 0;
    Vec3 boundsMin{0}, boundsMax{0};
    std::vector<std::string> materials;  ///< By slot.
    std::vector<LitVertex> vertices;
    std::vector<uint32_t> indices;
};

constexpr int kSlotsPerBatch = 32;

struct StaticBatchDef {
    float cellSize = 160;  ///< Metres per side of a ground cell. [Limit: > 0]
};

/// CPU side: groups items into batches (no GL here, so tests and benchmarks can use it).
std::vector<StaticBatch> buildStaticBatches(const std::vector<StaticItem>& items, const StaticBatchDef& def = {});

}  // namespace tv
