#pragma once
// The car's drive: engine power and forward speed limit are read and written by the game
// (upgrades, nitro); the vehicle work drives the physics from them.
#include "platform/scene/component_registry.h"

namespace tv {

class VehicleController : public Component {
public:
    float enginePower = 60;       ///< Engine force scale. [Limit: >= 0]
    float maxForwardSpeed = 95;   ///< km/h. [Limit: > 0]
    bool playerControlled = false;

    static void describe(ComponentSchema<VehicleController>& s);
};

}  // namespace tv
