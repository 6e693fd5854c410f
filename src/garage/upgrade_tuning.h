/*
 * Holds the tuning state together with the widgets and scene objects that show it.
 * InsertAllParametrs redraws the screen and switches the wheel sets from that state, while the
 * four Assign steps carry colour, tint, suspension and spoiler to the cars. Suspension travel
 * reaches the game car only through the four wheel colliders, so SearchWheelsCollidersOnScene has
 * to run before AssignSuspension for the wheels to change. Choices count from 1, and a value
 * outside its range must be expected, because the display code checks or clamps it before use.
 */
#pragma once
// The tuning of the player's car: what is chosen, bought and still locked, the buttons of the
// tuning screen, and how each choice shows on the game car and on the garage's display car.
// Sits on the same object as Garage_controller, which it charges and refreshes.
#include <array>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

// Forward declarations are enough here because these types appear only behind Ref and pointers;
// code that uses their members includes the full headers.
class Text;
class Image;
class WheelCollider;
class Garage_controller;

class Upgrade_tuning : public Component {
public:
    // ---- choices ----
    int my_wheels = 1;          ///< 1..6
    int my_color = 1;           ///< 1..4 presets, 5 random
    // Read only while my_color is 5. AssignColor divides each channel by 100, so 50 paints as 0.5
    // and 99 as 0.99.
    float random_color_r = 0;   ///< Whole numbers 0..99.
    float random_color_g = 0;
    float random_color_b = 0;
    // The values are button positions, not strengths: AssignTinted turns 1, 2 and 3 into window
    // opacities 0.3, 0.61 and 0.85.
    int my_tinted = 1;          ///< 1 tint 0, 2 tint 50, 3 tint 90
    // The choice moves two things at once: the height of the display car's body and the suspension
    // travel of the game car's wheels.
    int my_suspension = 1;      ///< 1 neutral, 2 down, 3 up
    // One higher than the spoiler's own number, because 1 is taken by the bare car: spoiler 2 is
    // stored as 3.
    int my_spoiler = 1;         ///< 1 none, 2..4 spoilers 1..3

    // ---- bought once ----
    bool wheel2_purchased = false, wheel3_purchased = false, wheel4_purchased = false;
    // Wheel set 1 has no flag, and its label shows the select word without an ownership check.
    bool wheel5_purchased = false, wheel6_purchased = false;
    bool spoiler1_purchased = false, spoiler2_purchased = false, spoiler3_purchased = false;
    // ---- true while the part's drop has not been found ----
    bool unlock_wheel3 = true, unlock_wheel4 = true, unlock_wheel5 = true, unlock_wheel6 = true;
    // A true flag shows the lock image and hides the select button, whether or not the part is
    // bought. Wheel sets 1 and 2 and spoiler 1 have no lock.
    bool unlock_spoiler2 = true, unlock_spoiler3 = true;

    // ---- prices, whole money [Limit: >= 0] ----
    int cost_wheel2 = 0, cost_wheel3 = 0, cost_wheel4 = 0, cost_wheel5 = 0, cost_wheel6 = 0;
    int cost_spoiler1 = 0, cost_spoiler2 = 0, cost_spoiler3 = 0;
    // One price serves a whole group: all five colour labels, the random one included, show
    // cost_all_colors, and the three tints and three suspensions share theirs in the same way.
    int cost_all_colors = 0, cost_all_tinted = 0, cost_all_suspens = 0;
    // Picked by my_color - 1, so my_color 3 paints car_color_3. Each defaults to opaque white.
    Color car_color_1{1, 1, 1, 1}, car_color_2{1, 1, 1, 1}, car_color_3{1, 1, 1, 1}, car_color_4{1, 1, 1, 1};

    // ---- sounds ----
    std::string click_sound = "click";
    std::string purchased_sound = "purchase";
    std::string install_sound = "install";
    std::string painting_sound = "paint";

    // ---- tabs ----
    Ref<GameObject> Panel_wheelpanels;
    Ref<GameObject> Panel_colorpanels;
    Ref<GameObject> Panel_tintedpanels;
    Ref<GameObject> Panel_suspenspanels;
    Ref<GameObject> Panel_spoilerpanels;
    Ref<Image> icon_wheel_select;
    Ref<Image> icon_color_select;
    Ref<Image> icon_tinted_select;
    Ref<Image> icon_suspens_select;
    Ref<Image> icon_spoiler_select;
    Ref<Text> text_change_wheels;
    Ref<Text> text_change_color;
    Ref<Text> text_change_tinted;
    Ref<Text> text_change_suspens;
    Ref<Text> text_change_spoiler;

    // ---- the two cars ----
    Ref<GameObject> main_game_car;
    Ref<GameObject> garage_car;
    // The hop moves garage_car and the suspension moves garage_car_body. Each movement writes the
    // local position of its own object, so neither overwrites the other.
    Ref<GameObject> garage_car_body;
    // The game car refers to six sets of four wheels. showWheelSet shows the four of the chosen
    // set and hides the other twenty.
    Ref<GameObject> game_wheel_01_FL, game_wheel_01_FR, game_wheel_01_BL, game_wheel_01_BR;
    Ref<GameObject> game_wheel_02_FL, game_wheel_02_FR, game_wheel_02_BL, game_wheel_02_BR;
    Ref<GameObject> game_wheel_03_FL, game_wheel_03_FR, game_wheel_03_BL, game_wheel_03_BR;
    Ref<GameObject> game_wheel_04_FL, game_wheel_04_FR, game_wheel_04_BL, game_wheel_04_BR;
    Ref<GameObject> game_wheel_05_FL, game_wheel_05_FR, game_wheel_05_BL, game_wheel_05_BR;
    Ref<GameObject> game_wheel_06_FL, game_wheel_06_FR, game_wheel_06_BL, game_wheel_06_BR;
    // The display car needs one object per set, since its wheels are switched as a group.
    Ref<GameObject> garage_group_wheels1, garage_group_wheels2, garage_group_wheels3;
    Ref<GameObject> garage_group_wheels4, garage_group_wheels5, garage_group_wheels6;
    Ref<GameObject> game_car_spoiler1, game_car_spoiler2, game_car_spoiler3;
    Ref<GameObject> garage_car_spoiler1, garage_car_spoiler2, garage_car_spoiler3;
    /// Names of the shared materials of the body paint and the windows.
    std::string car_body = "car_body";
    // Both names are looked up in the MaterialLibrary, so a repaint changes the library's own
    // material and not a copy for one car.
    std::string car_glass = "car_glass";
    std::string select_text_eng = "select";
    std::string select_text_rus = "выбрать";
    // Found at run time.
    Ref<WheelCollider> game_car_wheel_FR_collider;
    // All four colliders are filled by SearchWheelsCollidersOnScene. One that is not found stays
    // empty and setWheelTravel passes over it.
    Ref<WheelCollider> game_car_wheel_FL_collider;
    Ref<WheelCollider> game_car_wheel_BR_collider;
    Ref<WheelCollider> game_car_wheel_BL_collider;
    // Set by showSelectWord from the garage's language. The wheel and spoiler labels read it, so
    // it has to be set before they are drawn.
    std::string select_text_multilang;

    // ---- tuning screen widgets ----
    Ref<GameObject> Button_select_wheel1, Button_select_wheel2, Button_select_wheel3;
    Ref<GameObject> Button_select_wheel4, Button_select_wheel5, Button_select_wheel6;
    Ref<GameObject> Image_ok_corner_wheel1, Image_ok_corner_wheel2, Image_ok_corner_wheel3;
    Ref<GameObject> Image_ok_corner_wheel4, Image_ok_corner_wheel5, Image_ok_corner_wheel6;
    Ref<GameObject> Image_block_corner_wheel3, Image_block_corner_wheel4;
    Ref<GameObject> Image_block_corner_wheel5, Image_block_corner_wheel6;
    Ref<GameObject> panel_cost_in_wheel2, panel_cost_in_wheel3, panel_cost_in_wheel4;
    Ref<GameObject> panel_cost_in_wheel5, panel_cost_in_wheel6;
    Ref<Text> text_cost_moneys_wheel2, text_cost_moneys_wheel3, text_cost_moneys_wheel4;
    Ref<Text> text_cost_moneys_wheel5, text_cost_moneys_wheel6;
    Ref<Text> text_wheel1_select, text_wheel2_select, text_wheel3_select;
    Ref<Text> text_wheel4_select, text_wheel5_select, text_wheel6_select;
    Ref<GameObject> Button_select_color1, Button_select_color2, Button_select_color3;
    Ref<GameObject> Button_select_color4, Button_select_colorrandom;
    // The random colour has no tick, so with my_color 5 all four ticks are hidden.
    Ref<GameObject> Image_ok_corner_color1, Image_ok_corner_color2;
    Ref<GameObject> Image_ok_corner_color3, Image_ok_corner_color4;
    Ref<Text> text_cost_moneys_color1, text_cost_moneys_color2, text_cost_moneys_color3;
    Ref<Text> text_cost_moneys_color4, text_cost_moneys_colorrandom;
    Ref<GameObject> Button_select_tinted0, Button_select_tinted50, Button_select_tinted90;
    Ref<GameObject> Image_ok_corner_tinted0, Image_ok_corner_tinted50, Image_ok_corner_tinted90;
    Ref<Text> text_cost_moneys_tinted0, text_cost_moneys_tinted50, text_cost_moneys_tinted90;
    Ref<GameObject> Button_select_suspens_neutral, Button_select_suspens_down, Button_select_suspens_up;
    Ref<GameObject> Image_ok_corner_suspens_neutral, Image_ok_corner_suspens_down;
    Ref<GameObject> Image_ok_corner_suspens_up;
    Ref<Text> text_cost_moneys_suspens_neutral, text_cost_moneys_suspens_down;
    Ref<Text> text_cost_moneys_suspens_up;
    Ref<GameObject> Button_select_nospoiler, Button_select_spoiler1;
    Ref<GameObject> Button_select_spoiler2, Button_select_spoiler3;
    Ref<GameObject> Image_ok_corner_nospoiler, Image_ok_corner_spoiler1;
    Ref<GameObject> Image_ok_corner_spoiler2, Image_ok_corner_spoiler3;
    Ref<GameObject> Image_block_corner_spoiler2, Image_block_corner_spoiler3;
    Ref<GameObject> panel_cost_in_spoiler1, panel_cost_in_spoiler2, panel_cost_in_spoiler3;
    Ref<Text> text_cost_moneys_spoiler1, text_cost_moneys_spoiler2, text_cost_moneys_spoiler3;
    Ref<Text> text_nospoiler_select, text_spoiler1_select;
    Ref<Text> text_spoiler2_select, text_spoiler3_select;

    // ---- tabs ----
    void button_select_menu_changewheels();
    void button_select_menu_changecolors();
    void button_select_menu_changetinted();
    void button_select_menu_changesuspens();
    void button_select_menu_changespoiler();
    // ---- choices ----
    void button_select_wheel_01();
    void button_select_wheel_02();
    void button_select_wheel_03();
    void button_select_wheel_04();
    void button_select_wheel_05();
    void button_select_wheel_06();
    void button_select_color(int nomber_color);
    void button_select_tinted(int nomber_tinted);
    void button_select_suspension(int nomber_suspens);
    void button_select_no_spoiler();
    void button_select_spoiler_1();
    void button_select_spoiler_2();
    void button_select_spoiler_3();
    // ---- applying ----
    void InsertAllParametrs();
    // The Assign steps change the cars only. Buttons, ticks and prices follow when
    // InsertAllParametrs runs.
    void AssignColor();
    void AssignTinted();
    void AssignSuspension();
    void AssignSpoiler();
    void SearchWheelsCollidersOnScene();
    // Waits one second before it fills the four collider fields.
    Routine SearchAndAssignWheelsColliders();
    void DapCar();

    void awake() override;
    void start() override;

    static void describe(ComponentSchema<Upgrade_tuning>& s);

private:
    /// A wheel set or spoiler that is bought once and then fitted freely.
    struct OncePart {
        // A pointer to member names a field without an object, so one static record can serve
        // every instance. It is read as this->*part.purchased.
        bool Upgrade_tuning::*purchased;
        const char* purchasedKey;
        int Upgrade_tuning::*price;
        int Upgrade_tuning::*choice;
        const char* choiceKey;
        // The number to put into choice. For a spoiler it has to be on the my_spoiler scale, where
        // spoiler 1 is 2.
        int value;
        bool spoiler;
    };
    /// A colour, tint or suspension, charged on every press.
    struct PaidChoice {
        int Upgrade_tuning::*price;
        int Upgrade_tuning::*choice;
        const char* choiceKey;
        // Refers to the component's string member instead of holding a clip name, so a changed
        // sound name is picked up without touching the record.
        const std::string Upgrade_tuning::*sound;
        // The step that shows the new choice on the cars, called as (this->*choice.assign)().
        void (Upgrade_tuning::*assign)();
    };
    static const OncePart& wheelPart(int set);
    static const OncePart& spoilerPart(int spoiler);
    void chooseOncePart(const OncePart& part);
    void chooseFreePart(int Upgrade_tuning::*choice, const char* key, bool spoiler);
    void choosePaid(const PaidChoice& choice, int value);
    void drawRandomColor();
    void afterFitting();
    void openTab(int tab);

    void load();
    void sanitizePrices();
    // Callers must allow for null; showSelectWord falls back to English then.
    Garage_controller* garage() const;
    void play(const std::string& clip);

    // Display steps of InsertAllParametrs.
    void showSelectWord();
    void showWheelSet();
    void showWheelLocks();
    void showWheelOwnership();
    void showColors();
    void showTintAndSuspension();
    void showSpoilers();
    void setWheelTravel(float travel);
    // Expects a set in 1..6, which it uses as a table index after subtracting one.
    std::array<GameObject*, 4> gameWheels(int set) const;

    Routine settleDisplayCar();
    Vec3 displayCarRest_{0};  // where the display car stands between hops
    // While true, displayCarRest_ must not be taken from the car again, because the car then
    // stands up to 0.2 above its resting place.
    bool displayCarHopping_ = false;
};

}  // namespace tv
