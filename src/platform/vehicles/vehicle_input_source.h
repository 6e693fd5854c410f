#pragma once
// Who drives a car that the player does not: a component beside the VehicleController that
// writes its input right before each physics step (the traffic's driver).
#include "platform/scene/component_decl.h"

namespace tv {

class VehicleController;

class VehicleInputSource : public Component {
public:
    /// Writes `car.input` for the step of `dt` seconds about to run.
    virtual void driveInput(VehicleController& car, float dt) = 0;
};

}  // namespace tv
