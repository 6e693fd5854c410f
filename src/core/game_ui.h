#pragma once
// The heads-up display: the driving panel with speed, needles and the get-out button while the
// player drives, the walking panel on foot, and the minimap in both.
#include "platform/scene/component_decl.h"
#include "platform/ui/text.h"

namespace tv {

class VehicleController;
class VehicleFollowCamera;

class GameUI : public Component {
public:
    Ref<GameObject> garage_controller_obj;
    Ref<GameObject> speed_needle;
    Ref<GameObject> power_needle;
    int gearst = 0;
    float thisAngle = 0;
    Ref<GameObject> button_outcar;
    Ref<GameObject> door_no_ext_collision;

    // Where the display lives in the scene.
    Ref<Text> speed_text;
    Ref<GameObject> drive_panel;
    Ref<GameObject> walk_panel;
    /// The car whose state is shown; GameControl's car when not set.
    Ref<GameObject> main_game_car;
    /// Top-view camera of the minimap: follows the player (or the car while driving) in X and Z.
    Ref<GameObject> minimap_camera;
    Ref<GameObject> player;
    /// The player's arrow on the minimap, in the middle of it and facing the player's way; shown
    /// on foot (while driving the car's own marker is the middle).
    Ref<GameObject> minimap_player_icon;

    void start() override;
    void update() override;
    static void describe(ComponentSchema<GameUI>& s);

    /// The speed label's text for a speed in km/h.
    static std::string speedLabel(float kmh, bool russian);

private:
    void updateDrivingDisplay(const VehicleController& car);
    void updateMinimap(bool driving);
    bool russian() const;

    Ref<VehicleFollowCamera> vehicleCamera_;
};

}  // namespace tv
