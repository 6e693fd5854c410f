#pragma once
// The shared materials and meshes of a run. Made in every engine, window or not, so game code
// can paint the car in headless runs too; components reach them through the scene's services.
#include "platform/loop/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"

namespace tv {

class RenderResources : public EngineSystem {
public:
    explicit RenderResources(Engine& engine);
    MaterialLibrary& materials() { return materials_; }
    MeshLibrary& meshes() { return meshes_; }

private:
    MaterialLibrary materials_;
    MeshLibrary meshes_;
};

/// The scene's material library, or null in a scene made without an engine.
MaterialLibrary* materialLibrary(const Scene& scene);
MeshLibrary* meshLibrary(const Scene& scene);

}  // namespace tv
