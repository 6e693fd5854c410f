#pragma once
// Draws a mesh with a shared material. Meshes are made by code: "box", "cylinder", "sphere",
// "capsule", "plane", or the name of a mesh described in scene data (MeshShape).
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    std::string material = "default";
    /// Culling layer 0..31.
    int layer = 0;
    bool castShadows = true;
    /// Never moves: merged into the city's batches. Moving it later needs markMoved().
    bool isStatic = false;

    /// Tells the renderer that a static renderer's object moved or changed its mesh.
    void markMoved() { ++revision_; }
    uint64_t revision() const { return revision_; }

    static void describe(ComponentSchema<MeshRenderer>& s);

private:
    uint64_t revision_ = 0;
};

}  // namespace tv
