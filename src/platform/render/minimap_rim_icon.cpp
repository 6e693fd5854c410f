/*
 * Moves a minimap icon each frame, either to its home or to a circle around the camera. Start must
 * record the home first, because lateUpdate overwrites the object's position and could not recover
 * it later.
 */
#include "platform/render/minimap_rim_icon.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

void MinimapRimIcon::start() {
    homeLocal_ = gameObject().localPosition();
    homeRotation_ = gameObject().rotation();
    placed_ = true;
}

void MinimapRimIcon::lateUpdate() {
    if (!placed_ || !minimapCamera) return;
    const Camera* cam = minimapCamera->getComponent<Camera>();
    if (!cam) return;
    GameObject& self = gameObject();
    // Recomputed from the stored local position each frame, so the home follows a moving parent.
    const Vec3 home = self.parent() ? self.parent()->transformPoint(homeLocal_) : homeLocal_;
    const Vec3 centre = minimapCamera->position();
    const float dx = home.x - centre.x, dz = home.z - centre.z;
    const float away = std::hypot(dx, dz);
    const float rim = std::max(cam->orthographicSize - rimMargin, 0.0f);
    // The second test prevents a division by zero below when the rim is 0 and the home lies at the
    // centre.
    atRim = away > rim && away > 1e-3f;
    if (!atRim) {
        self.setPosition(home);
        self.setRotation(homeRotation_);
        return;
    }
    // With size 100 and margin 10 the rim is 90; a home 120 east and 160 north is 200 away, so the
    // icon sits at 54, 72 and turns about 37 degrees.
    self.setPosition({centre.x + dx / away * rim, home.y, centre.z + dz / away * rim});
    // Its north end points at the place.
    self.setEulerAngles({0, glm::degrees(std::atan2(dx, dz)), 0});
}

void MinimapRimIcon::describe(ComponentSchema<MinimapRimIcon>& s) {
    s.field("minimapCamera", &MinimapRimIcon::minimapCamera)
        .field("rimMargin", &MinimapRimIcon::rimMargin).atLeast(0)
        .field("atRim", &MinimapRimIcon::atRim);
}

TV_REGISTER_COMPONENT(MinimapRimIcon)

}  // namespace tv
