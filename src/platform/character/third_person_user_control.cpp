/*
 * Each frame, two axes and two keys read by their configured names become a world-space direction
 * on the ground plane as the camera sees it, which goes to the character on the same object.
 */
#include "platform/character/third_person_user_control.h"

#include "platform/character/third_person_character.h"
#include "platform/input/input.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void ThirdPersonUserControl::update() {
    if (!character_) character_ = gameObject().getComponent<ThirdPersonCharacter>();
    if (!character_) return;
    if (!camera) camera = scene().find("Main Camera");
    const float h = input().getAxis(horizontalAxis);
    const float v = input().getAxis(verticalAxis);
    Vec3 forward(0, 0, 1), right(1, 0, 0);
    if (camera) {
        const Vec3 f = camera->forward();
        // A camera looking straight up or down has almost no ground direction to normalize, so the
        // world axes stay in use.
        if (glm::length(Vec2(f.x, f.z)) > 1e-3f) {
            forward = glm::normalize(Vec3(f.x, 0, f.z));
            // A view along +x, (1, 0, 0), gives right (0, 0, -1).
            right = Vec3(forward.z, 0, -forward.x);
        }
    }
    const bool jump = jumpRequested || input().getKeyDown(jumpKey);
    // Cleared only after a character was found: the early return above leaves a request waiting
    // for a later frame.
    jumpRequested = false;
    character_->move(forward * v + right * h, input().getKey(crouchKey), jump);
}

void ThirdPersonUserControl::describe(ComponentSchema<ThirdPersonUserControl>& s) {
    s.field("horizontalAxis", &ThirdPersonUserControl::horizontalAxis)
        .field("verticalAxis", &ThirdPersonUserControl::verticalAxis)
        .field("jumpKey", &ThirdPersonUserControl::jumpKey)
        .field("crouchKey", &ThirdPersonUserControl::crouchKey)
        .field("camera", &ThirdPersonUserControl::camera);
}

TV_REGISTER_COMPONENT(ThirdPersonUserControl)

}  // namespace tv
