#pragma once
// GPU copies of the library's meshes, made on first use and dropped when the library changes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/gpu_mesh.h"

namespace tv {

class Log;
class MeshLibrary;

class GpuMeshCache {
public:
    explicit GpuMeshCache(Log& log) : log_(log) {}

    /// The mesh of this name, uploaded now if needed; null (logged once) when there is none.
    GpuMesh* get(const std::string& name, const MeshLibrary* library);
    /// Drops every copy when the library changed since the last call; true if it did.
    bool dropIfChanged(const MeshLibrary* library);
    /// Frees every GL object; the next check uploads again.
    void clear();

private:
    Log& log_;
    std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;
    uint64_t version_ = 0;
};

}  // namespace tv
