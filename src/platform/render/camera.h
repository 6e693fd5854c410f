#pragma once
// A perspective (or top-view orthographic) camera. Per-layer culling distances: 0 means the
// far limit.
#include <vector>

#include "platform/scene/component_list.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Camera : public Component {
public:
    float fieldOfView = 60;   ///< Vertical, degrees. [Limit: 1..179]
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;
    std::vector<float> layerCullDistances = std::vector<float>(32, 0.0f);
    /// Higher draws on top; the minimap camera draws into a texture instead.
    int depth = 0;
    bool renderToTexture = false;
    /// Bit n set draws layer n. -1 draws every layer.
    int cullingMask = -1;
    bool orthographic = false;
    float orthographicSize = 50;  ///< Half the view height in metres, for orthographic cameras.
    Color backgroundColor{0.56f, 0.74f, 0.92f, 1};
    int textureSize = 256;        ///< Pixels per side of a render-to-texture camera. [Limit: 16..2048]

    /// Distance beyond which layer `layer` is not drawn: its culling distance, or the far limit.
    float cullDistance(int layer) const;
    bool drawsLayer(int layer) const;

    static void describe(ComponentSchema<Camera>& s);
};

class Light : public Component {
public:
    Color color{1, 1, 1, 1};
    float intensity = 1;
    bool directional = true;
    float range = 10;  ///< Metres, for point lights.
    bool shadows = true;

    static void describe(ComponentSchema<Light>& s);
};

/// Keeps a top-view camera over a target (or, without one, over the main view), north up: the minimap.
class TopViewFollow : public Component {
public:
    Ref<GameObject> target;
    float height = 200;  ///< Metres above the world origin.

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;
    static void describe(ComponentSchema<TopViewFollow>& s);

private:
    ComponentList<Camera> cameras_;
};

}  // namespace tv
