#include "platform/vehicles/car_lights.h"

#include "platform/base/log.h"
#include "platform/scene/game_object.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tv {

void CarLights::awake() {
    car_ = gameObject().getComponent<VehicleController>();
    if (!car_) log().error("CarLights on '" + gameObject().path() + "' needs a VehicleController beside it");
}

void CarLights::lateUpdate() {
    if (!car_) return;
    // The same reading of the pedal as the controller's: against the rolling direction it
    // brakes, with the car at rest or rolling back the backward pedal drives in reverse.
    const VehicleInput& in = car_->input;
    const float fs = car_->forwardSpeed;
    const bool forwardPedal = in.throttle > 0.01f, backPedal = in.throttle < -0.01f;
    braking = (forwardPedal && fs < -rollingSpeed) || (backPedal && fs > rollingSpeed) || in.handBrake;
    reversing = backPedal && fs <= rollingSpeed;
    if (brakeLights && brakeLights->activeSelf() != braking) brakeLights->setActive(braking);
    if (reverseLights && reverseLights->activeSelf() != reversing) reverseLights->setActive(reversing);
}

void CarLights::describe(ComponentSchema<CarLights>& s) {
    s.field("brakeLights", &CarLights::brakeLights)
        .field("reverseLights", &CarLights::reverseLights)
        .field("rollingSpeed", &CarLights::rollingSpeed)
        .field("braking", &CarLights::braking)
        .field("reversing", &CarLights::reversing);
}

TV_REGISTER_COMPONENT(CarLights)

}  // namespace tv
