#include "platform/vehicles/vehicle_controller.h"

namespace tv {

void VehicleController::describe(ComponentSchema<VehicleController>& s) {
    s.field("enginePower", &VehicleController::enginePower)
        .field("maxForwardSpeed", &VehicleController::maxForwardSpeed)
        .field("playerControlled", &VehicleController::playerControlled);
}

TV_REGISTER_COMPONENT(VehicleController)

}  // namespace tv
