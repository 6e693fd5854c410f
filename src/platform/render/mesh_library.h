#pragma once
// Meshes by name: the built-in shapes and the meshes that scene data describes.
#include <map>
#include <memory>
#include <string>

#include "platform/render/mesh_data.h"

namespace tv {

class MeshLibrary {
public:
    MeshLibrary();
    /// The mesh of that name, or null when no such mesh exists.
    std::shared_ptr<const MeshData> find(const std::string& name) const;
    /// Adds or replaces a described mesh; renderers pick up the new shape.
    void add(const std::string& name, MeshData mesh);
    /// Goes up on every add, so renderers know when to upload again.
    uint64_t version() const { return version_; }
    /// Removes described meshes; the built-in shapes stay.
    void resetDescribed();

private:
    std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> meshes_;
    uint64_t version_ = 1;
};

}  // namespace tv
