#include "garage/garage_camera_rotate.h"

#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void GarageCameraRotate::update() {
    if (input().touchCount() == 0) return;
    touch = input().touches().front();
    if (touch.phase != Touch::Phase::Moved) return;
    // A drag to the right turns the view by a negative angle.
    const float degrees = -touch.deltaPosition.x * speedModifier;
    rotationY = glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
    gameObject().setRotation(rotationY * gameObject().rotation());
}

void GarageCameraRotate::describe(ComponentSchema<GarageCameraRotate>& s) {
    s.field("speedModifier", &GarageCameraRotate::speedModifier);
}

TV_REGISTER_COMPONENT(GarageCameraRotate)

}  // namespace tv
