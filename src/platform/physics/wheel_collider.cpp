#include "platform/physics/wheel_collider.h"

#include "platform/scene/component_schema.h"

namespace tv {

void WheelCollider::describe(ComponentSchema<WheelCollider>& s) {
    s.field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("steer", &WheelCollider::steer)
        .field("motor", &WheelCollider::motor)
        .field("targetPosition", &WheelCollider::targetPosition)
        .field("dampingRatio", &WheelCollider::dampingRatio)
        .field("frictionSlip", &WheelCollider::frictionSlip)
        .field("visual", &WheelCollider::visual);
}

TV_REGISTER_COMPONENT(WheelCollider)

}  // namespace tv
