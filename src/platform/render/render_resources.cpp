/*
 * Offers the run's material and mesh libraries to the engine as services and looks them up again
 * from a scene.
 */
#include "platform/render/render_resources.h"

namespace tv {

RenderResources::RenderResources(Engine& engine) {
    engine.provide(&materials_);
    engine.provide(&meshes_);
}

MaterialLibrary* materialLibrary(const Scene& scene) { return scene.services().get<MaterialLibrary>(); }
MeshLibrary* meshLibrary(const Scene& scene) { return scene.services().get<MeshLibrary>(); }

TV_REGISTER_SYSTEM(RenderResources, false)

}  // namespace tv
