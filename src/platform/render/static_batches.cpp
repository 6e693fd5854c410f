/*
 * Merges static items into bigger meshes, grouped by layer and by square cell on the ground plane.
 * Vertices are moved to world space and carry the number of their material in the batch's own
 * list. The ordered map makes the result the same for the same input order.
 */
#include "platform/render/static_batches.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/frustum.h"

namespace tv {

std::vector<StaticBatch> buildStaticBatches(const std::vector<StaticItem>& items, const StaticBatchDef& def) {
    // Key: cell x, cell z, layer, overflow index (a cell with many materials splits).
    using Key = std::tuple<int, int, int, int>;
    std::map<Key, StaticBatch> groups;
    std::map<std::tuple<int, int, int>, int> openOverflow;
    const float cell = def.cellSize > 0 ? def.cellSize : 160;
    for (const StaticItem& it : items) {
        if (!it.mesh || it.mesh->positions.empty()) continue;
        const Vec3 centre = Vec3(it.world * Vec4((it.mesh->boundsMin + it.mesh->boundsMax) * 0.5f, 1));
        // floor keeps cells even across zero: with a cell of 160, x = -10 falls in cell -1, where
        // a plain cast would give 0.
        const int cx = static_cast<int>(std::floor(centre.x / cell));
        const int cz = static_cast<int>(std::floor(centre.z / cell));
        const auto base = std::make_tuple(cx, cz, it.layer);
        int& overflow = openOverflow[base];
        StaticBatch* b = &groups[{cx, cz, it.layer, overflow}];
        auto slotOf = [](StaticBatch& batch, const std::string& m) {
            auto f = std::find(batch.materials.begin(), batch.materials.end(), m);
            return f == batch.materials.end() ? -1 : static_cast<int>(f - batch.materials.begin());
        };
        int slot = slotOf(*b, it.material);
        if (slot < 0 && static_cast<int>(b->materials.size()) >= kSlotsPerBatch) {
            // overflow refers to the stored counter, so later items of this cell and layer go
            // straight to the new batch. A full batch is not reopened, so a material may appear in
            // more than one.
            ++overflow;
            b = &groups[{cx, cz, it.layer, overflow}];
            slot = slotOf(*b, it.material);
        }
        if (slot < 0) {
            slot = static_cast<int>(b->materials.size());
            b->materials.push_back(it.material);
        }
        b->layer = it.layer;
        // The inverse transpose keeps normals perpendicular under uneven scale; it needs a matrix
        // that can be inverted.
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(it.world)));
        const auto first = static_cast<uint32_t>(b->vertices.size());
        for (size_t i = 0; i < it.mesh->positions.size(); ++i) {
            const Vec3 p = Vec3(it.world * Vec4(it.mesh->positions[i], 1));
            const Vec3 n = glm::normalize(normalMat * it.mesh->normals[i]);
            b->vertices.push_back({p, n, static_cast<float>(slot)});
        }
        // Indices count from the item's own first vertex: after 24 earlier vertices, index 3
        // becomes 27.
        for (uint32_t idx : it.mesh->indices) b->indices.push_back(first + idx);
        Vec3 lo, hi;
        transformBox(it.world, it.mesh->boundsMin, it.mesh->boundsMax, lo, hi);
        // The batch was empty, so the box is set rather than merged with its starting value.
        if (first == 0) {
            b->boundsMin = lo;
            b->boundsMax = hi;
        } else {
            b->boundsMin = glm::min(b->boundsMin, lo);
            b->boundsMax = glm::max(b->boundsMax, hi);
        }
    }
    std::vector<StaticBatch> out;
    out.reserve(groups.size());
    for (auto& [key, b] : groups) out.push_back(std::move(b));
    return out;
}

}  // namespace tv
