#pragma once
// Keeps where the player and the car are between runs, brings them back when they fall out of
// the world, stores the wallet on a timer, and offers the find-car button when the car is far.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Game_controller : public Component {
public:
    // Editor-set.
    Ref<GameObject> main_camera;
    Ref<GameObject> main_game_car;
    Ref<GameObject> main_character_man;
    Ref<GameObject> minimap_car_icon;
    Ref<GameObject> minimap_car_backflash;
    /// Candidate places for the car along roads (position and rotation of each object).
    std::vector<Ref<GameObject>> teleport_points;
    Ref<GameObject> button_find_teleport_car;
    Ref<AudioSource> horn;
    Ref<AudioSource> horn_2;
    Ref<GameObject> ui_panel_error_find_car;

    // State.
    Ref<GameObject> main_game_player;
    std::vector<Ref<GameObject>> near_teleport_points;
    Vec3 player_position{0};
    Vec3 player_rotation{0};
    Vec3 maincar_position{0};
    Vec3 maincar_rotation{0};
    Vec3 main_camera_rotation{0};
    bool visible_button_teleport = false;
    float visible_button_telep_timer = 0;
    bool visible_animation_backflash_car = false;
    float visible_animation_backflash_car_timer = 0;
    Ref<GameObject> point_player_spawn_near_car;
    Ref<GameObject> temp_drop_object;
    bool panelErrorFindCarActive = false;
    float panelErrorFindCarActive_timer = 0;

    void ButtonTeleportMainCar();
    void HornOn();
    void HornOff();

    void awake() override;
    void update() override;
    void onApplicationQuit() override;

    static void describe(ComponentSchema<Game_controller>& s);

private:
    void placeCar();
    void placePlayer();
    void removePickedDrops();
    void updateMinimapMarker();
    void updateTimers();
    bool playerDriving() const;
    float playerCarDistance() const;
    void writeWallet();
    void writePlayerRecord();
    void writeCarRecord();

    Routine Save_money_diamond();
    Routine Check_player_position();
    Routine Check_player_and_car_distance();
    Routine DelayHorn();
};

}  // namespace tv
