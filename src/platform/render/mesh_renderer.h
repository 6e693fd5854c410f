#pragma once
// Draws a mesh with a shared material. Meshes are made by code: "box", "cylinder", "sphere",
// "capsule", "plane", or the name of a mesh described in scene data.
#include <string>

#include "platform/scene/component_registry.h"

namespace tv {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    std::string material = "default";
    /// Culling layer 0..31.
    int layer = 0;
    bool castShadows = true;

    static void describe(ComponentSchema<MeshRenderer>& s);
};

}  // namespace tv
