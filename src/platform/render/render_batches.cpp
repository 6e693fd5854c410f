/*
 * Sorts a scene's mesh renderers into dynamic and static sets and turns the static ones into GPU
 * data when they change. Renderers enter through add() as dynamic; rebuild() then moves them by
 * their flag, compares revisions and calls build() if dirty_ is set. Changes merely set dirty_, so
 * several between two rebuilds cost one build.
 */
#include "platform/render/render_batches.h"

#include <algorithm>

#include "platform/render/gpu_mesh_cache.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"

namespace tv {

namespace {
// A mesh up to this size costs less merged into its cell's batch than culled copy by copy (a
// box has 24 vertices); bigger ones are drawn instanced.
constexpr size_t kMergedVertexLimit = 64;
}  // namespace

void RenderBatches::add(MeshRenderer& r) {
    // Code sets the static flag after adding the component; rebuild() sorts them out.
    dynamic_.insert(&r);
}

// Erases from both sets, since the renderer's flag may have changed after it was last sorted. Only
// a static one leaves a hole in the built batches.
void RenderBatches::remove(MeshRenderer& r) {
    if (static_.erase(&r)) {
        revisions_.erase(&r);
        dirty_ = true;
    }
    dynamic_.erase(&r);
}

void RenderBatches::objectActiveChanged(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && static_.count(r)) dirty_ = true;
    }
    // A change on a parent also switches its descendants. They are not searched here; one possible
    // static renderer below is enough to build again.
    if (!o.children().empty() && !static_.empty()) dirty_ = true;
}

void RenderBatches::clear() {
    dynamic_.clear();
    static_.clear();
    revisions_.clear();
    batches_.clear();
    staticInstances_.clear();
    dirty_ = true;
}

// Unlike clear(), this keeps the renderer sets and revisions, from which the next rebuild() can
// restore the batches.
void RenderBatches::releaseGpu() {
    batches_.clear();
    staticInstances_.clear();
    dirty_ = true;
}

void RenderBatches::rebuild(const MeshLibrary* meshes, MaterialLibrary* materials, GpuMeshCache& cache) {
    sortByStaticFlag();
    // Without a mesh library dirty_ stays set, so the build is put off, not lost.
    if (!dirty_ || !meshes) return;
    dirty_ = false;
    build(*meshes, materials, cache);
}

void RenderBatches::sortByStaticFlag() {
    for (auto it = dynamic_.begin(); it != dynamic_.end();) {
        if ((*it)->isStatic) {
            static_.insert(*it);
            dirty_ = true;
            it = dynamic_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = static_.begin(); it != static_.end();) {
        if (!(*it)->isStatic) {
            dynamic_.insert(*it);
            revisions_.erase(*it);
            dirty_ = true;
            it = static_.erase(it);
        } else {
            ++it;
        }
    }
    // A renderer that has just become static has no entry yet, so it counts as changed and gets
    // its first revision recorded.
    for (MeshRenderer* r : static_) {
        auto it = revisions_.find(r);
        if (it == revisions_.end() || it->second != r->revision()) {
            revisions_[r] = r->revision();
            dirty_ = true;
        }
    }
}

void RenderBatches::build(const MeshLibrary& meshes, MaterialLibrary* materials, GpuMeshCache& cache) {
    std::vector<StaticItem> items;
    items.reserve(static_.size());
    staticInstances_.clear();
    for (MeshRenderer* r : static_) {
        if (!r->isActiveAndEnabled()) continue;
        auto mesh = meshes.find(r->mesh);
        if (!mesh) continue;
        // A mesh of 64 positions is still merged; one of 65 becomes an instanced copy.
        if (mesh->positions.size() > kMergedVertexLimit) {
            staticInstances_.add(*r, materials, &meshes, cache, true);
            continue;
        }
        items.push_back({mesh, r->gameObject().localToWorld(), r->material, std::clamp(r->layer, 0, 31)});
    }
    // Creation order keeps batches the same from run to run.
    std::sort(items.begin(), items.end(), [](const StaticItem& a, const StaticItem& b) { return a.material < b.material; });
    batches_.clear();
    for (StaticBatch& b : buildStaticBatches(items)) {
        GpuBatch g;
        g.mesh = std::make_unique<GpuMesh>();
        g.mesh->upload(b.vertices, b.indices);
        // The vertex data now lives on the GPU, and clear() alone would keep the memory allocated,
        // hence shrink_to_fit().
        b.vertices.clear();
        b.vertices.shrink_to_fit();
        b.indices.clear();
        b.indices.shrink_to_fit();
        g.cpu = std::move(b);
        batches_.push_back(std::move(g));
    }
}

}  // namespace tv
