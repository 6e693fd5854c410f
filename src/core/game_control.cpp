#include "core/game_control.h"

namespace tv {

void GameControl::resetShared() {
    manager = nullptr;
    accelFwd = accelBack = steerAmount = 0;
    shift = brake = driving = jump = false;
}

void GameControl::describe(ComponentSchema<GameControl>& s) {
    s.shared("driving", &driving)
        .shared("accelFwd", &accelFwd)
        .shared("accelBack", &accelBack)
        .shared("steerAmount", &steerAmount)
        .shared("shift", &shift)
        .shared("brake", &brake)
        .shared("jump", &jump);
}

void GameControl::awake() { manager = this; }

void GameControl::onDestroy() {
    if (manager == this) manager = nullptr;
}

TV_REGISTER_COMPONENT(GameControl)

}  // namespace tv
