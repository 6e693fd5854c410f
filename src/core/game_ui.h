#pragma once
// The heads-up display: the driving panel with speed, needles and the get-out button while the
// player drives, the walking panel on foot, and the minimap in both.
#include "platform/scene/component_registry.h"
#include "platform/ui/text.h"

namespace tv {

class VehicleController;
class VehicleFollowCamera;

class GameUI : public Component {
public:
    GameObject* garage_controller_obj = nullptr;
    GameObject* speed_needle = nullptr;
    GameObject* power_needle = nullptr;
    int gearst = 0;
    float thisAngle = 0;
    GameObject* button_outcar = nullptr;
    GameObject* door_no_ext_collision = nullptr;

    // Where the display lives in the scene.
    Text* speed_text = nullptr;
    GameObject* drive_panel = nullptr;
    GameObject* walk_panel = nullptr;
    /// The car whose state is shown; GameControl's car when not set.
    GameObject* main_game_car = nullptr;
    /// Top-view camera of the minimap: follows the player (or the car while driving) in X and Z.
    GameObject* minimap_camera = nullptr;
    GameObject* player = nullptr;

    void start() override;
    void update() override;
    static void describe(ComponentSchema<GameUI>& s);

    /// The speed label's text for a speed in km/h.
    static std::string speedLabel(float kmh, bool russian);

private:
    void updateDrivingDisplay(const VehicleController& car);
    void updateMinimap(bool driving);
    bool russian() const;

    VehicleFollowCamera* vehicleCamera_ = nullptr;
};

}  // namespace tv
