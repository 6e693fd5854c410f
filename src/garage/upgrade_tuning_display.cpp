// How the tuning choices show: on the tuning screen, the game car and the display car.
#include <algorithm>
#include <cmath>

#include "garage/garage_controller.h"
#include "garage/garage_ui.h"
#include "garage/upgrade_tuning.h"
#include "platform/base/log.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/material.h"
#include "platform/scene/scene.h"
#include "platform/ui/text.h"

namespace tv {

namespace {
// Shows the option `chosen` (1-based) as picked: its button hidden and its tick shown.
template <size_t N>
void showPicked(const std::array<GameObject*, N>& buttons, const std::array<GameObject*, N>& ticks, int chosen) {
    // Out of range leaves all buttons and ticks as they were: with three options, a stored 4
    // changes nothing.
    if (chosen < 1 || chosen > static_cast<int>(N)) return;
    for (size_t i = 0; i < N; ++i) {
        // Options count from 1 and the arrays from 0, so chosen 2 matches i = 1. That button is
        // hidden and its tick shown, and the others get the reverse.
        const bool picked = static_cast<int>(i) + 1 == chosen;
        show(buttons[i], !picked);
        show(ticks[i], picked);
    }
}

// Never shows the button of an unlocked part: showPicked has already decided that, and the fitted
// part's button must stay hidden. For the same reason this has to run after showPicked.
void showLock(GameObject* lockImage, GameObject* button, bool locked) {
    show(lockImage, locked);
    if (locked) show(button, false);
}

// An unbought part has its price panel up and an empty select label; a bought one has the word and
// no price.
void showOwnership(GameObject* pricePanel, Text* selectLabel, bool bought, const std::string& word) {
    show(pricePanel, !bought);
    setLabel(selectLabel, bought ? word : "");
}

// Writes the same plain number to every label, without separators or a currency sign.
void setPrices(std::initializer_list<Text*> labels, int price) {
    for (Text* l : labels) setLabel(l, std::to_string(price));
}

// A damaged stored channel must still give a colour the renderer accepts.
float colorChannel(float wholeNumber) {
    // The finite check comes first because clamp cannot repair a NaN, which compares false with
    // both bounds. 50 gives 0.5, 250 gives 1, -3 gives 0, and NaN or infinity gives 0.
    return std::isfinite(wholeNumber) ? std::clamp(wholeNumber / 100.0f, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

// The order matters. showSelectWord sets the word that the ownership labels use, and showWheelSet
// brings back the button of every set not picked, locked ones included, so showWheelLocks must
// follow to hide those again. Paint, glass, suspension and the spoiler objects are not touched
// here.
void Upgrade_tuning::InsertAllParametrs() {
    showSelectWord();
    showWheelSet();
    showWheelLocks();
    showWheelOwnership();
    showColors();
    showTintAndSuspension();
    showSpoilers();
}

void Upgrade_tuning::showSelectWord() {
    const Garage_controller* g = garage();
    // Without a garage controller, or with a language number other than 1, the texts are English.
    const bool russian = g && g->language_nomber == 1;
    select_text_multilang = russian ? select_text_rus : select_text_eng;
    setLabel(text_nospoiler_select, russian ? "убрать" : "demount");
}

std::array<GameObject*, 4> Upgrade_tuning::gameWheels(int set) const {
    // Built on each call, so it follows the fields as they are now.
    const std::array<std::array<GameObject*, 4>, 6> sets = {{
        {game_wheel_01_FL, game_wheel_01_FR, game_wheel_01_BL, game_wheel_01_BR},
        {game_wheel_02_FL, game_wheel_02_FR, game_wheel_02_BL, game_wheel_02_BR},
        {game_wheel_03_FL, game_wheel_03_FR, game_wheel_03_BL, game_wheel_03_BR},
        {game_wheel_04_FL, game_wheel_04_FR, game_wheel_04_BL, game_wheel_04_BR},
        {game_wheel_05_FL, game_wheel_05_FR, game_wheel_05_BL, game_wheel_05_BR},
        {game_wheel_06_FL, game_wheel_06_FR, game_wheel_06_BL, game_wheel_06_BR},
    }};
    // There is no range check here; showWheelSet passes 1 to 6 only.
    return sets[static_cast<size_t>(set - 1)];
}

// A stored set outside 1..6 is left alone: nothing switches until the player picks one.
void Upgrade_tuning::showWheelSet() {
    if (my_wheels < 1 || my_wheels > 6) return;
    const std::array<GameObject*, 6> groups = {garage_group_wheels1, garage_group_wheels2, garage_group_wheels3,
                                               garage_group_wheels4, garage_group_wheels5, garage_group_wheels6};
    // With my_wheels 3, the four wheels of set 3 and the third garage group are shown and all the
    // rest hidden, so two sets never show together.
    for (int set = 1; set <= 6; ++set) {
        for (GameObject* wheel : gameWheels(set)) show(wheel, set == my_wheels);
        show(groups[static_cast<size_t>(set - 1)], set == my_wheels);
    }
    // The size is written out because the compiler cannot deduce N from a braced list.
    showPicked<6>({Button_select_wheel1, Button_select_wheel2, Button_select_wheel3, Button_select_wheel4,
                   Button_select_wheel5, Button_select_wheel6},
                  {Image_ok_corner_wheel1, Image_ok_corner_wheel2, Image_ok_corner_wheel3, Image_ok_corner_wheel4,
                   Image_ok_corner_wheel5, Image_ok_corner_wheel6},
                  my_wheels);
}

// If the chosen set is itself locked, its tick stays visible beside the lock image, since only the
// button is hidden here.
void Upgrade_tuning::showWheelLocks() {
    showLock(Image_block_corner_wheel3, Button_select_wheel3, unlock_wheel3);
    showLock(Image_block_corner_wheel4, Button_select_wheel4, unlock_wheel4);
    showLock(Image_block_corner_wheel5, Button_select_wheel5, unlock_wheel5);
    showLock(Image_block_corner_wheel6, Button_select_wheel6, unlock_wheel6);
}

void Upgrade_tuning::showWheelOwnership() {
    const std::string& word = select_text_multilang;
    setLabel(text_wheel1_select, word);
    showOwnership(panel_cost_in_wheel2, text_wheel2_select, wheel2_purchased, word);
    showOwnership(panel_cost_in_wheel3, text_wheel3_select, wheel3_purchased, word);
    showOwnership(panel_cost_in_wheel4, text_wheel4_select, wheel4_purchased, word);
    showOwnership(panel_cost_in_wheel5, text_wheel5_select, wheel5_purchased, word);
    showOwnership(panel_cost_in_wheel6, text_wheel6_select, wheel6_purchased, word);
}

void Upgrade_tuning::showColors() {
    const std::array<GameObject*, 4> buttons = {Button_select_color1, Button_select_color2, Button_select_color3,
                                                Button_select_color4};
    const std::array<GameObject*, 4> ticks = {Image_ok_corner_color1, Image_ok_corner_color2, Image_ok_corner_color3,
                                              Image_ok_corner_color4};
    // Given 5, showPicked would return at its range check and leave the tick of the last preset
    // standing, so all four are reset by hand.
    if (my_color == 5) {
        for (size_t i = 0; i < 4; ++i) {
            show(buttons[i], true);
            show(ticks[i], false);
        }
    } else {
        showPicked(buttons, ticks, my_color);
    }
    // Stays visible even when the random colour is the current one, unlike a preset's button.
    show(Button_select_colorrandom, true);
    setPrices({text_cost_moneys_color1, text_cost_moneys_color2, text_cost_moneys_color3, text_cost_moneys_color4,
               text_cost_moneys_colorrandom},
              cost_all_colors);
}

void Upgrade_tuning::showTintAndSuspension() {
    showPicked<3>({Button_select_tinted0, Button_select_tinted50, Button_select_tinted90},
                  {Image_ok_corner_tinted0, Image_ok_corner_tinted50, Image_ok_corner_tinted90}, my_tinted);
    // Tints and suspensions have no purchased flag, so their price stays written even on the
    // fitted option.
    setPrices({text_cost_moneys_tinted0, text_cost_moneys_tinted50, text_cost_moneys_tinted90}, cost_all_tinted);
    showPicked<3>({Button_select_suspens_neutral, Button_select_suspens_down, Button_select_suspens_up},
                  {Image_ok_corner_suspens_neutral, Image_ok_corner_suspens_down, Image_ok_corner_suspens_up},
                  my_suspension);
    setPrices({text_cost_moneys_suspens_neutral, text_cost_moneys_suspens_down, text_cost_moneys_suspens_up},
              cost_all_suspens);
}

void Upgrade_tuning::showSpoilers() {
    // The bare car takes the first place, so my_spoiler 3 picks the button and tick of spoiler 2.
    showPicked<4>({Button_select_nospoiler, Button_select_spoiler1, Button_select_spoiler2, Button_select_spoiler3},
                  {Image_ok_corner_nospoiler, Image_ok_corner_spoiler1, Image_ok_corner_spoiler2,
                   Image_ok_corner_spoiler3},
                  my_spoiler);
    showLock(Image_block_corner_spoiler2, Button_select_spoiler2, unlock_spoiler2);
    showLock(Image_block_corner_spoiler3, Button_select_spoiler3, unlock_spoiler3);
    const std::string& word = select_text_multilang;
    showOwnership(panel_cost_in_spoiler1, text_spoiler1_select, spoiler1_purchased, word);
    showOwnership(panel_cost_in_spoiler2, text_spoiler2_select, spoiler2_purchased, word);
    showOwnership(panel_cost_in_spoiler3, text_spoiler3_select, spoiler3_purchased, word);
}

// ---- applying a choice; out-of-range values are corrected in memory, not stored ----

namespace {
Material* findMaterial(Scene& scene, const std::string& name) {
    auto* library = scene.services().get<MaterialLibrary>();
    if (!library) {
        scene.log().error("Upgrade_tuning: no MaterialLibrary to paint '" + name + "'");
        return nullptr;
    }
    // Points at the library's own material, so a colour written through it shows wherever that
    // material is used.
    return &library->get(name);
}
}  // namespace

void Upgrade_tuning::AssignColor() {
    // A 9 becomes 5, the random colour, and a 0 becomes 1. With 5 handled apart, my_color - 1
    // stays within the four presets.
    my_color = std::clamp(my_color, 1, 5);
    Material* body = findMaterial(scene(), car_body);
    if (!body) return;
    const Color presets[] = {car_color_1, car_color_2, car_color_3, car_color_4};
    body->color = my_color == 5
                      ? Color{colorChannel(random_color_r), colorChannel(random_color_g), colorChannel(random_color_b), 1}
                      : presets[my_color - 1];
}

void Upgrade_tuning::AssignTinted() {
    my_tinted = std::clamp(my_tinted, 1, 3);
    // Opacity of black glass in the order of my_tinted: the higher the number, the darker the
    // window. Choice 1 still has 0.3.
    constexpr float opacity[] = {0.3f, 0.61f, 0.85f};
    if (Material* glass = findMaterial(scene(), car_glass)) glass->color = {0, 0, 0, opacity[my_tinted - 1]};
}

void Upgrade_tuning::AssignSuspension() {
    my_suspension = std::clamp(my_suspension, 1, 3);
    struct Stance {
        float bodyHeight;  // local height of the display car's body
        float travel;      // suspension travel of the game car's wheels, metres
    };
    // Rows follow my_suspension: neutral, down, up. Down lowers the body by 0.128 and shortens the
    // travel by 0.26 m, up raises it by 0.109 and lengthens the travel by 0.2 m.
    constexpr Stance stances[] = {{0.311f, 0.36f}, {0.183f, 0.1f}, {0.42f, 0.56f}};
    const Stance& s = stances[my_suspension - 1];
    // All three coordinates are written, so x and z always return to -0.076 and only the height
    // depends on the choice.
    if (garage_car_body) garage_car_body->setLocalPosition({-0.076f, s.bodyHeight, -0.076f});
    setWheelTravel(s.travel);
}

void Upgrade_tuning::setWheelTravel(float travel) {
    for (WheelCollider* w : {game_car_wheel_FR_collider, game_car_wheel_FL_collider, game_car_wheel_BR_collider,
                             game_car_wheel_BL_collider}) {
        if (w) w->suspensionDistance = travel;
    }
}

void Upgrade_tuning::AssignSpoiler() {
    my_spoiler = std::clamp(my_spoiler, 1, 4);
    GameObject* game[] = {game_car_spoiler1, game_car_spoiler2, game_car_spoiler3};
    GameObject* display[] = {garage_car_spoiler1, garage_car_spoiler2, garage_car_spoiler3};
    for (int i = 0; i < 3; ++i) {
        // Index 0 is spoiler 1, whose choice is 2. With my_spoiler 3 only i = 1 matches; with 1
        // nothing matches and every spoiler is hidden.
        const bool fitted = my_spoiler == i + 2;
        show(game[i], fitted);
        show(display[i], fitted);
    }
}

void Upgrade_tuning::SearchWheelsCollidersOnScene() {
    auto find = [this](const char* name) -> WheelCollider* {
        if (!main_game_car) return nullptr;
        // Looks at direct children only, and the first one with the name decides the result.
        for (GameObject* child : main_game_car->children()) {
            if (child->name() == name) return child->getComponent<WheelCollider>();
        }
        return nullptr;
    };
    // The names must match the scene exactly. Each search overwrites all four fields, so a
    // collider no longer found does not linger from an earlier search.
    game_car_wheel_FR_collider = find("wheel_FRWheelCollider");
    game_car_wheel_FL_collider = find("wheel_FLWheelCollider");
    game_car_wheel_BR_collider = find("wheel_BRWheelCollider");
    game_car_wheel_BL_collider = find("wheel_BLWheelCollider");
}

Routine Upgrade_tuning::SearchAndAssignWheelsColliders() {
    co_await wait(1.0);
    SearchWheelsCollidersOnScene();
}

// The display car jumps 0.2 up and falls back to where it stands. A fitting during a hop starts
// the hop again from the resting place, so hops never add up.
void Upgrade_tuning::DapCar() {
    if (!garage_car) return;
    // Measured only when the car stands still. In mid-hop its position includes the height of the
    // jump, and saving that would lift the resting place with each fitting.
    if (!displayCarHopping_) displayCarRest_ = garage_car->localPosition();
    displayCarHopping_ = true;
    stopRoutine("settleDisplayCar");
    startRoutine("settleDisplayCar", settleDisplayCar());
}

Routine Upgrade_tuning::settleDisplayCar() {
    constexpr float kHopHeight = 0.2f;
    constexpr float kFallSeconds = 0.35f;
    for (float t = 0; t < kFallSeconds; t += deltaTime()) {
        // Checked every frame, because the car can go away while the routine is suspended.
        if (!garage_car) co_return;
        const float f = t / kFallSeconds;
        // Returning to rest before lifting keeps the offset from piling up over the frames. The
        // lift itself is added to the world position, so it points straight up however the parent
        // is turned.
        garage_car->setLocalPosition(displayCarRest_);
        // The height is 0.2 at the start, 0.15 at half time and near 0 at the end, so the car
        // starts at the top and falls faster and faster.
        garage_car->setPosition(garage_car->position() + Vec3(0, kHopHeight * (1 - f * f), 0));
        co_await nextFrame();
    }
    // The loop ends before f reaches 1, so the last frame leaves the car slightly high; this puts
    // it exactly at rest.
    if (garage_car) garage_car->setLocalPosition(displayCarRest_);
    displayCarHopping_ = false;
}

}  // namespace tv
