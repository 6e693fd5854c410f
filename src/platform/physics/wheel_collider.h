#pragma once
// One wheel of a car, a direct child of the car object. Its position is the top of the
// suspension travel; under the car's weight the spring is pressed by `targetPosition` of the
// travel, so the car rests that much lower than with the wheel hanging free. The car's
// VehicleController makes it roll and reads changes of its settings at every physics step, so
// the garage's suspension choice takes effect on the live car.
#include "platform/scene/component_decl.h"

namespace tv {

class WheelCollider : public Component {
public:
    float radius = 0.33f;              ///< Metres. [Limit: > 0]
    float suspensionDistance = 0.36f;  ///< Suspension travel, metres. [Limit: > 0]
    bool steer = false;
    bool motor = false;
    /// Share of the travel pressed at rest: 0 fully hanging, 1 fully pressed.
    float targetPosition = 0.5f;       ///< [Limit: 0..0.9]
    float dampingRatio = 0.7f;         ///< Of critical damping. [Limit: 0.1..2]
    float frictionSlip = 2.5f;         ///< Grip before the tyre slides. [Limit: > 0]
    /// The drawn wheel; it follows this wheel's turning and travel.
    Ref<GameObject> visual;

    // Filled by the vehicle after every step.
    bool isGrounded = false;
    float compression = 0;  ///< Metres of travel used.
    float rpm = 0;
    /// 1 while the tyre grips, lower while it slides (the car's tyre sounds listen to it).
    float skid = 1;

    static void describe(ComponentSchema<WheelCollider>& s);
};

}  // namespace tv
