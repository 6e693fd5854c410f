#pragma once
// Objects of the hand-written city fragments (hud.json, car.json, core.json) that generated
// fragments refer to, by path. Written here once for every generator; the loader refuses a
// city whose references miss, so a renamed object shows in the city tests.
namespace gen::city {

inline constexpr const char* kMainCamera = "Main Camera";
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kPlayerCar = "PlayerCar";

// The city HUD.
inline constexpr const char* kHud = "UI_game";
inline constexpr const char* kMoneyText = "UI_game/Panel_wallet/Text_money_ingame";
inline constexpr const char* kGoldPartsText = "UI_game/Panel_wallet/Text_gold_parts_ingame";
inline constexpr const char* kGarageButtonText = "UI_game/Panel_walk/Button_garage/text_garage_button";
inline constexpr const char* kFindCarButton = "UI_game/Button_find_car";
inline constexpr const char* kFindCarError = "UI_game/Panel_error_find_car";
inline constexpr const char* kFindCarErrorTitle = "UI_game/Panel_error_find_car/Text_title";
inline constexpr const char* kFindCarErrorHint = "UI_game/Panel_error_find_car/Text_hint";
inline constexpr const char* kHudBlackout = "UI_game/blackout_game";
inline constexpr const char* kMinimapCarIcon = "Minimap_world/Minimap_car_icon";
inline constexpr const char* kMinimapCarBackflash = "Minimap_world/Minimap_car_icon/Minimap_car_backflash";

// Pedestrian templates (men and women of several looks) that the population manager creates
// around the player; the pedestrians' fragment defines them, the traffic fragment's manager
// lists them.
inline constexpr const char* kPedestrianTemplates[] = {
    "Pedestrian_man_1", "Pedestrian_man_2", "Pedestrian_man_3",
    "Pedestrian_woman_1", "Pedestrian_woman_2", "Pedestrian_woman_3",
};

}  // namespace gen::city
