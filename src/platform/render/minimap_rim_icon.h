#pragma once
// A minimap icon for a place that may lie beyond the map's picture: there it waits at the rim
// of the picture, on the line towards the place, turned to point the way. Its home is where
// the scene put it (relative to its parent); the round picture shows orthographicSize metres
// around the top-view camera.
#include "platform/base/math.h"
#include "platform/scene/component_decl.h"

namespace tv {

class MinimapRimIcon : public Component {
public:
    Ref<GameObject> minimapCamera;  ///< The top-view camera whose picture shows the icon.
    float rimMargin = 10;           ///< Metres inside the picture's edge the icon keeps to. [Limit: >= 0]
    bool atRim = false;             ///< Set while its place is off the map and it points the way.

    void start() override;
    void lateUpdate() override;
    static void describe(ComponentSchema<MinimapRimIcon>& s);

private:
    Vec3 homeLocal_{0};
    Quat homeRotation_{1, 0, 0, 0};
    bool placed_ = false;
};

}  // namespace tv
