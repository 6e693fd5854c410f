/*
 * Accumulates an angle by frame time and rebuilds the whole rotation from it each update, so a
 * tilt or heading set elsewhere is overwritten.
 */
#include "city/miss_check_rotate.h"

#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void Miss_check_rotate::update() {
    rotate_y += spin_speed * deltaTime();
    gameObject().setRotation(quatFromEuler(Vec3(0, rotate_y, 0)));
}

void Miss_check_rotate::describe(ComponentSchema<Miss_check_rotate>& s) {
    s.field("spin_speed", &Miss_check_rotate::spin_speed).field("rotate_y", &Miss_check_rotate::rotate_y);
}

TV_REGISTER_COMPONENT(Miss_check_rotate)

}  // namespace tv
