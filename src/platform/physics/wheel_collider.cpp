/*
 * Declares which wheel settings scene data may set and their limits. The values the vehicle fills
 * in after each step, such as compression and rpm, are left out because they are results, not
 * settings.
 */
#include "platform/physics/wheel_collider.h"

#include "platform/scene/component_schema.h"

namespace tv {

void WheelCollider::describe(ComponentSchema<WheelCollider>& s) {
    s.field("radius", &WheelCollider::radius).above(0)
        .field("suspensionDistance", &WheelCollider::suspensionDistance).above(0)
        .field("steer", &WheelCollider::steer)
        .field("motor", &WheelCollider::motor)
        .field("targetPosition", &WheelCollider::targetPosition).range(0, 0.9)
        .field("dampingRatio", &WheelCollider::dampingRatio).range(0.1, 2)
        .field("frictionSlip", &WheelCollider::frictionSlip).above(0)
        .field("visual", &WheelCollider::visual);
}

TV_REGISTER_COMPONENT(WheelCollider)

}  // namespace tv
