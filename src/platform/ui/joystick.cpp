#include "platform/ui/joystick.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

Vec2 Joystick::axesFor(const Vec2& offset, float radius, float deadZone) {
    if (radius <= 0) return Vec2(0);
    Vec2 v = offset / radius;
    const float len = glm::length(v);
    if (len > 1) v /= len;
    const float m = std::min(len, 1.0f);
    const float dz = std::clamp(deadZone, 0.0f, 0.9f);
    if (m <= dz) return Vec2(0);
    return v * ((m - dz) / (1 - dz) / m);
}

void Joystick::drag(Input& input, const Vec2& offset) {
    dragging_ = true;
    knob_ = offset;
    const float len = glm::length(knob_);
    if (len > radius && len > 0) knob_ *= radius / len;
    const Vec2 a = axesFor(offset, radius, deadZone);
    input.setAxis(horizontalAxis, a.x);
    input.setAxis(verticalAxis, a.y);
}

void Joystick::endDrag(Input& input) {
    if (!dragging_) return;
    dragging_ = false;
    knob_ = Vec2(0);
    input.setAxis(horizontalAxis, 0);
    input.setAxis(verticalAxis, 0);
}

void Joystick::onDisable() {
    // Switching to the driving panel mid-drag must not leave the character walking.
    if (dragging_) endDrag(input());
}

void Joystick::describe(ComponentSchema<Joystick>& s) {
    s.field("horizontalAxis", &Joystick::horizontalAxis)
        .field("verticalAxis", &Joystick::verticalAxis)
        .field("radius", &Joystick::radius).above(0)
        .field("deadZone", &Joystick::deadZone).range(0, 0.9)
        .field("knobColor", &Joystick::knobColor);
}

TV_REGISTER_COMPONENT(Joystick)

}  // namespace tv
