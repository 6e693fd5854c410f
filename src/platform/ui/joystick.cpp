/*
 * Turns a finger's offset or the key axes into a knob position and two named axis values. A drag
 * writes the axes directly and makes update() stand aside until endDrag() or onDisable() clears
 * the flag. Both of those also centre the knob and zero the axes.
 */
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
    // The cap of 0.9 keeps the divisor 1 - dz above zero.
    const float dz = std::clamp(deadZone, 0.0f, 0.9f);
    if (m <= dz) return Vec2(0);
    // Dividing by m leaves a pure direction, scaled by the stretched length: with a dead zone of
    // 0.08, a push of 0.54 gives 0.46 / 0.92 = 0.5.
    return v * ((m - dz) / (1 - dz) / m);
}

void Joystick::drag(Input& input, const Vec2& offset) {
    dragging_ = true;
    knob_ = offset;
    const float len = glm::length(knob_);
    if (len > radius && len > 0) knob_ *= radius / len;
    setAxes(input, axesFor(offset, radius, deadZone));
}

void Joystick::setAxes(Input& input, const Vec2& axes) {
    input.setAxis(horizontalAxis, axes.x, InputSource::screen);
    input.setAxis(verticalAxis, axes.y, InputSource::screen);
}

void Joystick::update() {
    if (dragging_) return;  // a finger on it wins over the keys
    Input& in = input();
    Vec2 a(0);
    if (!in.typing()) {
        if (!keyHorizontalAxis.empty()) a.x = in.getAxis(keyHorizontalAxis);
        if (!keyVerticalAxis.empty()) a.y = in.getAxis(keyVerticalAxis);
    }
    // Two arrow keys at once walk no faster than one.
    if (const float len = glm::length(a); len > 1) a /= len;
    knob_ = a * radius;
    setAxes(in, a);
}

void Joystick::endDrag(Input& input) {
    // Without this check, ending a drag that never began would wipe axes set from the keys.
    if (!dragging_) return;
    dragging_ = false;
    knob_ = Vec2(0);
    setAxes(input, Vec2(0));
}

void Joystick::onDisable() {
    // Switching to the driving panel mid-drag or with a key held must not leave the character walking.
    dragging_ = false;
    knob_ = Vec2(0);
    setAxes(input(), Vec2(0));
}

void Joystick::describe(ComponentSchema<Joystick>& s) {
    s.field("horizontalAxis", &Joystick::horizontalAxis)
        .field("verticalAxis", &Joystick::verticalAxis)
        .field("keyHorizontalAxis", &Joystick::keyHorizontalAxis)
        .field("keyVerticalAxis", &Joystick::keyVerticalAxis)
        .field("radius", &Joystick::radius).above(0)
        .field("deadZone", &Joystick::deadZone).range(0, 0.9)
        .field("knobColor", &Joystick::knobColor);
}

TV_REGISTER_COMPONENT(Joystick)

}  // namespace tv
