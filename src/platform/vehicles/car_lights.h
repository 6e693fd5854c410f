#pragma once
// The brake and reversing lamps of a car: they light from what the driver asks of the car
// (the controller's input) and which way it rolls, so they work for the player and for traffic.
#include "platform/scene/component_registry.h"

namespace tv {

class VehicleController;

class CarLights : public Component {
public:
    /// The lit covers of the brake lamps and of the reversing lamps, shown while they light.
    Ref<GameObject> brakeLights;
    Ref<GameObject> reverseLights;
    /// km/h the car must roll against the pedal before the pedal counts as braking. [>= 0]
    float rollingSpeed = 1;

    // State, after every frame.
    bool braking = false;
    bool reversing = false;

    void awake() override;
    void lateUpdate() override;
    static void describe(ComponentSchema<CarLights>& s);

private:
    Ref<VehicleController> car_;
};

}  // namespace tv
