/*
 * Sorts a frame's active renderers into lists ready for drawing. Each is resolved to a GPU mesh, a
 * material and a world matrix, then joins either the blended list or a group of copies of its
 * mesh. Groups of one mesh form a chain linked by index, and a map holds the chain's head.
 * Clearing empties the vectors and resets the used count, so later frames reuse the storage.
 */
#include "platform/render/mesh_instances.h"

#include <algorithm>
#include <cstdint>

#include "platform/render/frustum.h"
#include "platform/render/gpu_mesh_cache.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/static_batches.h"
#include "platform/scene/game_object.h"

namespace tv {

void MeshInstances::gather(const std::unordered_set<MeshRenderer*>& renderers, MaterialLibrary* materials,
                           const MeshLibrary* meshes, GpuMeshCache& cache) {
    clear();
    for (MeshRenderer* r : renderers) {
        if (r->isActiveAndEnabled()) add(*r, materials, meshes, cache);
    }
}

void MeshInstances::clear() {
    // Stale `mesh` and `next` values stay behind here; groupFor rewrites both before a group
    // counts as used again.
    for (size_t i = 0; i < used_; ++i) {
        groups_[i].materials.clear();
        groups_[i].copies.clear();
    }
    used_ = 0;
    open_.clear();
    blended_.clear();
}

void MeshInstances::add(const MeshRenderer& r, MaterialLibrary* materials, const MeshLibrary* meshes,
                        GpuMeshCache& cache, bool opaque) {
    GpuMesh* mesh = cache.get(r.mesh, meshes);
    if (!mesh) return;
    const Material* m = materials ? &materials->get(r.material) : nullptr;
    const int layer = std::clamp(r.layer, 0, 31);
    const Mat4 world = r.gameObject().localToWorld();
    // A null material counts as opaque, and so does an alpha of 0.999 or more without the overlay
    // flag.
    if (!opaque && m && (m->color.a < 0.999f || m->overlay)) {
        blended_.push_back({mesh, m, world, layer});
        return;
    }
    MeshCopy c;
    c.world = world;
    transformBox(world, mesh->boundsMin(), mesh->boundsMax(), c.boundsMin, c.boundsMax);
    c.layer = layer;
    c.castShadows = r.castShadows;
    // groupFor fills c.slot before push_back copies c, so the stored copy carries the right slot.
    groupFor(mesh, m, c.slot).copies.push_back(c);
}

// Materials A, B, A on one mesh get slots 0, 1, 0 while the table has room. Use the returned
// reference before the next call, since growing groups_ can move the groups; that is also why
// links are indices.
MeshGroup& MeshInstances::groupFor(GpuMesh* mesh, const Material* material, float& slot) {
    // A material keeps the first group of its mesh that has it, so each mesh takes as few
    // groups as its colours need, whatever order the renderers come in.
    auto first = open_.find(mesh);
    size_t last = SIZE_MAX;
    for (size_t i = first == open_.end() ? SIZE_MAX : first->second; i != SIZE_MAX; i = groups_[i].next) {
        MeshGroup& g = groups_[i];
        auto f = std::find(g.materials.begin(), g.materials.end(), material);
        if (f != g.materials.end()) {
            slot = static_cast<float>(f - g.materials.begin());
            return g;
        }
        last = i;
    }
    if (last != SIZE_MAX && static_cast<int>(groups_[last].materials.size()) < kSlotsPerBatch) {
        MeshGroup& g = groups_[last];
        slot = static_cast<float>(g.materials.size());
        g.materials.push_back(material);
        return g;
    }
    if (used_ == groups_.size()) groups_.emplace_back();
    const size_t index = used_++;
    if (last == SIZE_MAX) open_[mesh] = index;
    else groups_[last].next = index;
    MeshGroup& g = groups_[index];
    g.mesh = mesh;
    g.next = SIZE_MAX;
    g.materials.push_back(material);
    slot = 0;
    return g;
}

}  // namespace tv
