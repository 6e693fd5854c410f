/*
 * Keeps meshes in a map by name as shared immutable data, and raises a version number whenever the
 * map changes. A caller that still holds a pointer from find keeps the old shape alive after a
 * replacement.
 */
#include "platform/render/mesh_library.h"

namespace tv {

namespace {
const char* const kBuiltIn[] = {"box", "cylinder", "sphere", "capsule", "plane"};
}

MeshLibrary::MeshLibrary() { resetDescribed(); }

std::shared_ptr<const MeshData> MeshLibrary::find(const std::string& name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : it->second;
}

void MeshLibrary::add(const std::string& name, MeshData mesh) {
    meshes_[name] = std::make_shared<const MeshData>(std::move(mesh));
    ++version_;
}

// Rebuilding the shapes also restores a built-in one that add had replaced. The constructor runs
// this too, so a new library starts at version 2.
void MeshLibrary::resetDescribed() {
    meshes_.clear();
    meshes_["box"] = std::make_shared<const MeshData>(makeBox());
    meshes_["cylinder"] = std::make_shared<const MeshData>(makeCylinder());
    meshes_["sphere"] = std::make_shared<const MeshData>(makeSphere());
    meshes_["capsule"] = std::make_shared<const MeshData>(makeCapsule());
    meshes_["plane"] = std::make_shared<const MeshData>(makePlane());
    static_assert(sizeof(kBuiltIn) / sizeof(kBuiltIn[0]) == 5);
    ++version_;
}

}  // namespace tv
