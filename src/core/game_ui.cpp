/*
 * Refreshes the display every frame from the scene's state and keeps almost nothing between
 * frames. The vehicle camera, looked up once in start, decides the mode: while it is active and
 * enabled the player counts as driving, otherwise as walking. That one answer selects the panels,
 * the door collider, the needles and whom the minimap follows.
 */
#include "core/game_ui.h"

#include <algorithm>
#include <cmath>

#include "core/car_noexit_collider_controll.h"
#include "core/game_control.h"
#include "garage/garage_controller.h"
#include "platform/render/camera.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/vehicles/follow_cameras.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tv {

void GameUI::start() { vehicleCamera_ = scene().findComponent<VehicleFollowCamera>(); }

// Without a garage controller the label falls back to English.
bool GameUI::russian() const {
    auto* g = garage_controller_obj ? garage_controller_obj->getComponent<Garage_controller>() : nullptr;
    return g && g->language_nomber == 1;
}

std::string GameUI::speedLabel(float kmh, bool ru) {
    // Cut, not rounded: 57.8 reads 57.
    const long whole = static_cast<long>(std::trunc(kmh));
    return std::to_string(whole) + (ru ? " км/ч" : " km/h");
}

void GameUI::update() {
    const bool driving = vehicleCamera_ && vehicleCamera_->isActiveAndEnabled();
    if (drive_panel) drive_panel->setActive(driving);
    if (walk_panel) walk_panel->setActive(!driving);
    if (door_no_ext_collision) door_no_ext_collision->setActive(driving);
    if (driving) {
        // The car set on this component wins; GameControl's car is the fallback. With neither, the
        // panel is still shown but its readings stay as they were.
        GameObject* carObject = main_game_car ? main_game_car : (GameControl::manager ? GameControl::manager->main_game_car : nullptr);
        if (auto* car = carObject ? carObject->getComponent<VehicleController>() : nullptr) updateDrivingDisplay(*car);
    }
    updateMinimap(driving);
}

void GameUI::updateDrivingDisplay(const VehicleController& car) {
    const float speed = car.speed;
    gearst = car.currentGear;
    if (speed_text) speed_text->text = speedLabel(speed, russian());
    // Leaving is offered only below 20 km/h and while the shared collider flag allows it; both are
    // tested each frame, so the button vanishes as soon as one fails.
    if (button_outcar) button_outcar->setActive(speed < 20 && Car_noexit_collider_controll::outcat_possible);
    // 3000 rpm gives 150 - 175 = -25. The clamp takes hold below 1420 rpm and above 6020 rpm, so
    // the needle cannot leave its dial.
    thisAngle = std::clamp(car.engineRPM / 20 - 175, -104.0f, 126.0f);
    // Linear and not clamped: 0 gives -130, 100 gives 0 and 200 gives 130.
    if (speed_needle) speed_needle->setLocalEulerAngles({0, 180, speed * 1.3f - 130});
    // Scales the clamped angle to this dial: -25 becomes -32.5, and the ends become -103.6 and
    // 103.4.
    if (power_needle) power_needle->setLocalEulerAngles({0, 180, thisAngle * 0.9f - 10});
}

void GameUI::updateMinimap(bool driving) {
    GameObject* carObject = main_game_car ? main_game_car : (GameControl::manager ? GameControl::manager->main_game_car : nullptr);
    GameObject* followed = driving ? carObject : player.get();
    if (minimap_player_icon) {
        minimap_player_icon->setActive(!driving && player);
        if (player && !driving) {
            const Vec3 p = player->position();
            const Vec3 f = player->forward();
            // Only x and z follow the player; the icon keeps its own height, and so its layer in
            // the top view.
            minimap_player_icon->setPosition({p.x, minimap_player_icon->position().y, p.z});
            minimap_player_icon->setEulerAngles({0, glm::degrees(std::atan2(f.x, f.z)), 0});
        }
    }
    if (!minimap_camera || !followed) return;
    // A top-view follower on the camera places it after the frame's moves; it is told whom to
    // follow, or it would keep over the main camera, metres behind the player.
    if (auto* top = minimap_camera->getComponent<TopViewFollow>()) {
        // Set every frame, so the target changes as soon as the player gets in or out. Returning
        // here leaves the placing to the follower alone.
        top->target = followed;
        return;
    }
    const Vec3 p = followed->position();
    minimap_camera->setPosition({p.x, minimap_camera->position().y, p.z});
}

void GameUI::describe(ComponentSchema<GameUI>& s) {
    s.field("garage_controller_obj", &GameUI::garage_controller_obj)
        .field("speed_needle", &GameUI::speed_needle)
        .field("power_needle", &GameUI::power_needle)
        .field("gearst", &GameUI::gearst)
        .field("thisAngle", &GameUI::thisAngle)
        .field("button_outcar", &GameUI::button_outcar)
        .field("door_no_ext_collision", &GameUI::door_no_ext_collision)
        .field("speed_text", &GameUI::speed_text)
        .field("drive_panel", &GameUI::drive_panel)
        .field("walk_panel", &GameUI::walk_panel)
        .field("main_game_car", &GameUI::main_game_car)
        .field("minimap_camera", &GameUI::minimap_camera)
        .field("minimap_player_icon", &GameUI::minimap_player_icon)
        .field("player", &GameUI::player);
}

TV_REGISTER_COMPONENT(GameUI)

}  // namespace tv
