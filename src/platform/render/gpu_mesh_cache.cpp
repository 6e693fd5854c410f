/*
 * Uploads library meshes the first time they are asked for and serves them by name afterwards.
 * Pointers from get stay good until dropIfChanged or clear empties the map, so check for changes
 * before collecting them.
 */
#include "platform/render/gpu_mesh_cache.h"

#include "platform/base/log.h"
#include "platform/render/mesh_library.h"

namespace tv {

GpuMesh* GpuMeshCache::get(const std::string& name, const MeshLibrary* library) {
    auto it = meshes_.find(name);
    if (it != meshes_.end()) return it->second.get();
    auto data = library ? library->find(name) : nullptr;
    if (!data) {
        // Remember the miss so a bad name costs one log line, not one a frame.
        log_.error("renderer: no mesh named '" + name + "'");
        meshes_[name] = nullptr;
        return nullptr;
    }
    auto mesh = std::make_unique<GpuMesh>();
    mesh->upload(*data);
    return (meshes_[name] = std::move(mesh)).get();
}

bool GpuMeshCache::dropIfChanged(const MeshLibrary* library) {
    // A null library counts as unchanged and keeps the copies.
    if (!library || library->version() == version_) return false;
    version_ = library->version();
    // Remembered misses go too, so a name added to the library since is looked up again.
    meshes_.clear();
    return true;
}

void GpuMeshCache::clear() {
    meshes_.clear();
    version_ = 0;
}

}  // namespace tv
