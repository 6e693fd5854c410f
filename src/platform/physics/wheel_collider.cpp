#include "platform/physics/wheel_collider.h"

namespace tv {

void WheelCollider::describe(ComponentSchema<WheelCollider>& s) {
    s.field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("steer", &WheelCollider::steer)
        .field("motor", &WheelCollider::motor);
}

TV_REGISTER_COMPONENT(WheelCollider)

}  // namespace tv
