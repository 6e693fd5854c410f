// The two engine upgrade lines and the exchange shop of Garage_controller.
#include <algorithm>
#include <limits>
#include <string>

#include "garage/garage_controller.h"
#include "garage/garage_ui.h"
#include "platform/scene/game_object.h"
#include "garage/upgrade_tuning.h"
#include "guidance/rotator_reclam.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tv {

namespace {
// Row n holds what the car has at level n, and the price of going from n to n + 1.
struct LevelRow {
    float carValue;  // engine power, or forward speed limit in km/h
    int money;       // price of the next level
    int goldParts;
    float rating;    // 0..10
};
constexpr int kTopLevel = 6;
// At level 2 the engine power is 82 and level 3 costs 2500 money and 3 gold parts. The last row
// has zero prices because buyLevel stops at the top level and applyLine hides the price panel
// there.
constexpr LevelRow kPowerRows[kTopLevel + 1] = {
    {60, 600, 1, 1.5f},    {70, 1500, 2, 2.9f},   {82, 2500, 3, 4.3f}, {97, 3800, 4, 5.7f},
    {115, 5500, 6, 7.1f},  {130, 8000, 10, 8.5f}, {150, 0, 0, 10.0f},
};
constexpr LevelRow kSpeedRows[kTopLevel + 1] = {
    {95, 500, 1, 2.3f},   {105, 1200, 2, 3.4f}, {120, 2000, 3, 4.7f}, {135, 3300, 4, 6.1f},
    {150, 4500, 5, 7.4f}, {170, 6500, 7, 8.7f}, {200, 0, 0, 10.0f},
};
constexpr int kPartPrice = 800;  // money for one gold part in the shop

// A counter at its cap cannot take what an exchange pays, and the exchange must not go ahead.
bool hasRoomFor(int counter, int amount) { return amount <= std::numeric_limits<int>::max() - counter; }
}  // namespace

// Binds one upgrade line to its fields so that buyLevel and applyLine serve both engine power and
// top speed. The references write straight into the controller, even through a const UpgradeLine,
// so a line is built for the call and must not outlive its controller.
struct Garage_controller::UpgradeLine {
    int& level;
    const char* levelKey;
    const LevelRow* rows;
    float VehicleController::*carValue;
    int& costMoney;
    int& costParts;
    float& rating;
    GameObject* maxLevelText;
    GameObject* pricePanel;
    // Ordered by level: lamp index 0 belongs to level 1, and applyLine relies on that order.
    std::array<GameObject*, kTopLevel> lamps;
};

Garage_controller::UpgradeLine Garage_controller::powerLine() {
    return {power_engine_lvl, "power_engine_lvl_save", kPowerRows, &VehicleController::enginePower,
            current_cost_money_upgrade_powerengine, current_cost_goldparts_upgrade_powerengine, feature_power_float,
            textobj_button_upgrade_power_maxlvl, buttonpanel_cost_powerupgrade,
            {green_powerengine_lvl_1, green_powerengine_lvl_2, green_powerengine_lvl_3, green_powerengine_lvl_4,
             green_powerengine_lvl_5, green_powerengine_lvl_6}};
}

Garage_controller::UpgradeLine Garage_controller::speedLine() {
    return {maxspeed_lvl, "maxspeed_lvl_save", kSpeedRows, &VehicleController::maxForwardSpeed,
            current_cost_money_upgrade_maxspeed, current_cost_goldparts_upgrade_maxspeed, feature_speed_float,
            textobj_button_upgrade_speed_maxlvl, buttonpanel_cost_speedupgrade,
            {green_maxspeed_lvl_1, green_maxspeed_lvl_2, green_maxspeed_lvl_3, green_maxspeed_lvl_4,
             green_maxspeed_lvl_5, green_maxspeed_lvl_6}};
}

void Garage_controller::button_upgrade_powerengine() { buyLevel(powerLine()); }
void Garage_controller::button_upgrade_maxspeed() { buyLevel(speedLine()); }

// Buys the next level of one line: checks both currencies, pays, raises and saves the level, then
// refreshes. The car gets its new value in that refresh, through InsertAllText, applyUpgrades and
// applyLine. From power level 2 it takes 2500 money and 3 parts, and the engine goes from 82 to
// 97.
void Garage_controller::buyLevel(const UpgradeLine& line) {
    playClick();
    if (line.level >= kTopLevel) return;
    // The price comes from the table, not the price fields: those keep an old row while a
    // damaged stored level is being brought into range, and must never make a level free.
    const LevelRow& row = line.rows[std::clamp(line.level, 0, kTopLevel)];
    // Both currencies are tested before either is touched, so a purchase that falls short of one
    // costs nothing and opens the shop instead.
    if (moneys < row.money || gold_parts < row.goldParts) {
        button_shop_enter();
        return;
    }
    moneys -= row.money;
    gold_parts -= row.goldParts;
    // Clamped before the increment, so a level of -3 pays the price of row 0 and becomes 1.
    line.level = std::clamp(line.level, 0, kTopLevel) + 1;
    store().SetInt(line.levelKey, line.level);
    store().SetInt("moneys_save", moneys);
    store().SetInt("goldparts_save", gold_parts);
    refreshTuningDisplay();
    InsertAllText();
    if (Upgrade_tuning* t = tuning()) t->DapCar();
    rotator_reclam::reclam_on_easy = true;
}

// Carries a line's level over to the car, the price fields, the rating and the widgets. It works
// from the level alone, so it can be repeated without adding up.
void Garage_controller::applyLine(const UpgradeLine& line) {
    if (line.level < 0 || line.level > kTopLevel) {
        // Brought into range in memory only; the matching row is applied by the next refresh.
        line.level = std::clamp(line.level, 0, kTopLevel);
        return;
    }
    const LevelRow& row = line.rows[line.level];
    // Without a car or its controller only the car value is skipped; prices, lamps and rating are
    // still updated.
    auto* car = main_car ? main_car->getComponent<VehicleController>() : nullptr;
    if (car) car->*line.carValue = row.carValue;
    line.costMoney = row.money;
    line.costParts = row.goldParts;
    line.rating = row.rating;
    // Level 3 lights the lamps at indexes 0 to 2 and switches off the other three.
    for (int i = 0; i < kTopLevel; ++i) show(line.lamps[static_cast<size_t>(i)], i < line.level);
    show(line.maxLevelText, line.level == kTopLevel);
    show(line.pricePanel, line.level < kTopLevel);
}

void Garage_controller::applyUpgrades() {
    applyLine(powerLine());
    applyLine(speedLine());
    setLabel(text_button_upgrade_power_money_cost, std::to_string(current_cost_money_upgrade_powerengine));
    setLabel(text_button_upgrade_power_goldpart_cost, std::to_string(current_cost_goldparts_upgrade_powerengine));
    setLabel(text_button_upgrade_speed_money_cost, std::to_string(current_cost_money_upgrade_maxspeed));
    setLabel(text_button_upgrade_speed_goldpart_cost, std::to_string(current_cost_goldparts_upgrade_maxspeed));
    // The control rating has no table row of its own: it follows the sum of both levels, 12 at
    // most. Levels 2 and 4 give k = 0.5 and a rating of 3.6 + 3.2 = 6.8; two full lines give 10.0.
    const float k = std::clamp(static_cast<float>(power_engine_lvl + maxspeed_lvl) / 12.0f, 0.0f, 1.0f);
    feature_control_float = 3.6f + 6.4f * k;
    showFeatureBars();
}

// The two arrays run in parallel, so a bar and its rating must keep the same index.
void Garage_controller::showFeatureBars() {
    const std::pair<GameObject*, Text*> bars[] = {{feature_power_line, text_feature_power_float},
                                                  {feature_speed_line, text_feature_speed_float},
                                                  {feature_control_line, text_feature_control_float}};
    const float ratings[] = {feature_power_float, feature_speed_float, feature_control_float};
    for (size_t i = 0; i < 3; ++i) {
        // Ratings go up to 10, so 7.1 stretches the bar to 0.71 of its full width.
        if (bars[i].first) bars[i].first->setLocalScale({ratings[i] / 10.0f, 1, 1});
        setLabel(bars[i].second, oneDecimal(ratings[i]));
    }
}

// ---- exchange shop ----

void Garage_controller::button_shop_change_parts_to_money() {
    playClick();
    if (gold_parts <= 0) {
        button_shop_enter();
        return;
    }
    // Tested before either counter changes, so a full money counter does not swallow the gold
    // part.
    if (!hasRoomFor(moneys, shop_slot2_give_money)) return;
    addToWallet(moneys, shop_slot2_give_money);
    gold_parts -= 1;
    store().SetInt("moneys_save", moneys);
    store().SetInt("goldparts_save", gold_parts);
    InsertAllText();
    rotator_reclam::reclam_on_easy = true;
}

// The reverse trade, at a fixed 800 money for one part: 2000 money leaves 1200 after one press.
// With less than 800 the shop opens and nothing is taken.
void Garage_controller::button_shop_change_money_to_parts() {
    playClick();
    if (moneys < kPartPrice) {
        button_shop_enter();
        return;
    }
    // Has to come before the payment, or a full parts counter would cost the player the money for
    // nothing.
    if (!hasRoomFor(gold_parts, 1)) return;
    moneys -= kPartPrice;
    addToWallet(gold_parts, 1);
    store().SetInt("moneys_save", moneys);
    store().SetInt("goldparts_save", gold_parts);
    InsertAllText();
    rotator_reclam::reclam_on_easy = true;
}

void Garage_controller::button_shop_clicksound() { playClick(); }

}  // namespace tv
