#pragma once
// What one camera sees (matrices, position, draw distance) and the sun that lights it.
#include <vector>

#include "platform/base/math.h"

namespace tv {

class Camera;
class Light;

struct RenderView {
    Mat4 view{1}, proj{1}, viewProj{1};
    Vec3 position{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float farDistance = 1000;
};

struct SunLight {
    Vec3 direction{0, -1, 0};
    Vec3 color{1};
    bool shadows = false;
};

/// The camera's view for a picture of this width / height.
RenderView makeRenderView(const Camera& cam, float aspect);
/// The sun of a camera: the first active directional light under the camera's own top-level
/// object, else the first one under a top-level object that holds no camera (a light that
/// belongs to another camera's room, such as the garage's, never lights the rest of the scene),
/// else a default sun.
SunLight findSun(const Camera& cam, const std::vector<Light*>& lights, const std::vector<Camera*>& cameras);

}  // namespace tv
