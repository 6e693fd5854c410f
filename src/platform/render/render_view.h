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
/// The first active directional light, or a default sun when there is none.
SunLight findSun(const std::vector<Light*>& lights);

}  // namespace tv
