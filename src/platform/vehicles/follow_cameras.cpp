#include "platform/vehicles/follow_cameras.h"

namespace tv {

void PlayerFollowCamera::describe(ComponentSchema<PlayerFollowCamera>& s) {
    s.field("target", &PlayerFollowCamera::target);
}

void VehicleFollowCamera::describe(ComponentSchema<VehicleFollowCamera>& s) {
    s.field("target", &VehicleFollowCamera::target)
        .field("view", &VehicleFollowCamera::view)
        .field("extraViews", &VehicleFollowCamera::extraViews);
}

TV_REGISTER_COMPONENT(PlayerFollowCamera)
TV_REGISTER_COMPONENT(VehicleFollowCamera)

}  // namespace tv
