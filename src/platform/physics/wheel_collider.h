#pragma once
// One wheel of a car, a direct child of the car object; the physics work makes it roll.
#include "platform/scene/component_registry.h"

namespace tv {

class WheelCollider : public Component {
public:
    float radius = 0.33f;              ///< Metres.
    float suspensionDistance = 0.36f;  ///< Suspension travel, metres. [Limit: > 0]
    bool steer = false;
    bool motor = false;

    static void describe(ComponentSchema<WheelCollider>& s);
};

}  // namespace tv
