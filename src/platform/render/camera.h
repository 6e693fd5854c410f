#pragma once
// A perspective camera. Per-layer culling distances: 0 means the far limit.
#include <vector>

#include "platform/scene/component_registry.h"

namespace tv {

class Camera : public Component {
public:
    float fieldOfView = 60;   ///< Vertical, degrees.
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;
    std::vector<float> layerCullDistances = std::vector<float>(32, 0.0f);
    /// Higher draws on top; the minimap camera draws into a texture instead.
    int depth = 0;
    bool renderToTexture = false;

    static void describe(ComponentSchema<Camera>& s);
};

class Light : public Component {
public:
    Color color{1, 1, 1, 1};
    float intensity = 1;
    bool directional = true;
    float range = 10;  ///< Metres, for point lights.

    static void describe(ComponentSchema<Light>& s);
};

}  // namespace tv
