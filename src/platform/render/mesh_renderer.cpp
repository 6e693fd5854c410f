/*
 * Binds the renderer's public fields to their scene data names; the layer is limited to 0..31, the
 * same range MeshInstances::add clamps to.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/scene/component_schema.h"

namespace tv {

void MeshRenderer::describe(ComponentSchema<MeshRenderer>& s) {
    s.field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("layer", &MeshRenderer::layer).range(0, 31)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("isStatic", &MeshRenderer::isStatic);
}

TV_REGISTER_COMPONENT(MeshRenderer)

}  // namespace tv
