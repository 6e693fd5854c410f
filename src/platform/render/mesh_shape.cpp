/*
 * Two components that feed the scene's render libraries once, when they wake. One builds a mesh
 * from corner lists and stores it by name; the other writes its values into a named material.
 * Without a library in the scene, both return silently.
 */
#include "platform/render/mesh_shape.h"

#include "platform/base/log.h"
#include "platform/render/render_resources.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

void MeshShape::awake() {
    MeshLibrary* lib = meshLibrary(scene());
    if (!lib) return;
    if (meshName.empty()) {
        log().error("MeshShape on '" + gameObject().path() + "': meshName is empty");
        return;
    }
    std::string error;
    // The error text is the test for failure: a bad mesh is logged and nothing is added, so a mesh
    // already stored under that name stays.
    MeshData mesh = makeMeshFromData(vertices, triangles, &error);
    if (!error.empty()) {
        log().error("MeshShape '" + meshName + "' on '" + gameObject().path() + "': " + error);
        return;
    }
    lib->add(meshName, std::move(mesh));
}

void MeshShape::describe(ComponentSchema<MeshShape>& s) {
    s.field("meshName", &MeshShape::meshName)
        .field("vertices", &MeshShape::vertices)
        .field("triangles", &MeshShape::triangles).atLeast(0);
}

void MaterialDefinition::awake() {
    MaterialLibrary* lib = materialLibrary(scene());
    if (!lib) return;
    // The reference points into the library, so these writes change the material itself. All six
    // values are written, so fields left at their defaults overwrite earlier settings too.
    Material& m = lib->get(materialName);
    m.color = color;
    m.overlay = overlay;
    m.unlit = unlit;
    // The cast does no check of its own; the range given in describe keeps scene values within the
    // enum.
    m.pattern = static_cast<MaterialPattern>(pattern);
    m.patternWidth = patternWidth;
    m.patternHeight = patternHeight;
}

void MaterialDefinition::describe(ComponentSchema<MaterialDefinition>& s) {
    s.field("materialName", &MaterialDefinition::materialName)
        .field("color", &MaterialDefinition::color)
        .field("overlay", &MaterialDefinition::overlay)
        .field("unlit", &MaterialDefinition::unlit)
        .field("pattern", &MaterialDefinition::pattern).range(0, kPatternCount - 1)
        .field("patternWidth", &MaterialDefinition::patternWidth).above(0)
        .field("patternHeight", &MaterialDefinition::patternHeight).above(0);
}

TV_REGISTER_COMPONENT(MeshShape)
TV_REGISTER_COMPONENT(MaterialDefinition)

}  // namespace tv
