#pragma once
// The on-screen joystick: dragging inside it sets two named input axes, -1..1 each. While no
// finger is on it, the keyboard's and the gamepad's walking axes push its knob instead.
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

class Input;

class Joystick : public Component {
public:
    std::string horizontalAxis = "HorizontalJoystick";
    std::string verticalAxis = "VerticalJoystick";
    /// The keyboard's and gamepad's axes that move the knob; empty for none.
    std::string keyHorizontalAxis = "Horizontal";
    std::string keyVerticalAxis = "Vertical";
    float radius = 110;       ///< Reference pixels the knob may travel. [Limit: > 0]
    float deadZone = 0.08f;   ///< Share of the radius that reads 0. [Limit: 0..0.9]
    Color knobColor{1, 1, 1, 0.85f};

    /// Axes for a knob offset (reference pixels from the centre): clamped to the radius, the
    /// dead zone cut out and the rest stretched back to 0..1.
    static Vec2 axesFor(const Vec2& offset, float radius, float deadZone);

    void beginDrag(Input& input, const Vec2& offset) { drag(input, offset); }
    void drag(Input& input, const Vec2& offset);
    void endDrag(Input& input);
    bool dragging() const { return dragging_; }
    /// Knob offset from the centre, reference pixels, within the radius.
    Vec2 knobOffset() const { return knob_; }

    void update() override;
    void onDisable() override;
    static void describe(ComponentSchema<Joystick>& s);

private:
    void setAxes(Input& input, const Vec2& axes);

    bool dragging_ = false;
    Vec2 knob_{0};
};

}  // namespace tv
