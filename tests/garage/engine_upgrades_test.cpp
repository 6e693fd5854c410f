/*
 * Checks buying power and speed levels and trading gold parts for money, by calling the
 * controller's button methods and then reading the wallet, labels, car values and store. The
 * wallet is held in static fields that build() fills from the store, so a test that needs a
 * certain sum sets it after building. Writes and clicks are counted from just before the press,
 * because they tell the outcomes apart: a refusal with one click leaves the shop closed, and a
 * second click is the shop opening. A successful deal also raises a shared rotator_reclam flag,
 * which refusals leave down.
 */
#include <limits>
#include <functional>
#include <tuple>

#include "garage/garage_fixture.h"
#include "guidance/rotator_reclam.h"
#include "platform/ui/text.h"
#include "platform/vehicles/vehicle_controller.h"

using namespace tv;

namespace {

using Upgrades = tvtest::GarageFixture;

bool shown(const GameObject* o) { return o->activeSelf(); }

// Changes the shared fields only, so a key found in store.writes afterwards comes from the button
// pressed. Call it after build() or restart(), which load the wallet anew.
void setWallet(int money, int parts) {
    Garage_controller::moneys = money;
    Garage_controller::gold_parts = parts;
}

// The wallet holds the exact price of level 1, 600 money and 1 part, so a check that demanded more
// than the price would refuse here.
TEST_F(Upgrades, ExactlyEnoughBuysTheFirstPowerLevel) {
    build();
    setWallet(600, 1);
    const float carHeight = ut->garage_car->position().y;
    clearWrites();
    const int before = clicks();
    gc->button_upgrade_powerengine();
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(Garage_controller::moneys, 0);
    EXPECT_EQ(Garage_controller::gold_parts, 0);
    EXPECT_EQ(gc->power_engine_lvl, 1);
    EXPECT_EQ(store.writes, (std::vector<std::string>{"power_engine_lvl_save", "moneys_save", "goldparts_save"}));
    EXPECT_EQ(store.GetInt("power_engine_lvl_save"), 1);
    EXPECT_EQ(car->getComponent<VehicleController>()->enginePower, 70);
    EXPECT_TRUE(shown(gc->green_powerengine_lvl_1));
    EXPECT_FALSE(shown(gc->green_powerengine_lvl_2));
    EXPECT_EQ(gc->text_button_upgrade_power_money_cost->text, "1500");
    EXPECT_EQ(gc->text_feature_power_float->text, "2.9");
    EXPECT_EQ(gc->text_upgrade_powerengine_name->text, "power (1)");
    EXPECT_NEAR(ut->garage_car->position().y, carHeight + 0.2f, 1e-5) << "the display car hops";
    EXPECT_TRUE(rotator_reclam::reclam_on_easy);
}

TEST_F(Upgrades, MissingFundsOpenTheShopAndSpendNothing) {
    using Button = void (Garage_controller::*)();
    const Button power = &Garage_controller::button_upgrade_powerengine;
    const Button speed = &Garage_controller::button_upgrade_maxspeed;
    // Each row lacks one thing only: the part despite ample money, or a single unit of money, 599
    // of 600 for power and 499 of 500 for speed.
    const std::tuple<int, int, Button> cases[] = {
        {10000, 0, power}, {10000, 0, speed}, {599, 5, power}, {499, 5, speed},
    };
    for (const auto& [money, parts, button] : cases) {
        // A fresh garage hides the shop panel again, so each row has to open it itself.
        restart();
        setWallet(money, parts);
        clearWrites();
        const int before = clicks();
        std::invoke(button, *gc);
        EXPECT_EQ(clicks(), before + 2) << "the button's click and the shop's";
        EXPECT_TRUE(shown(gc->ui_shoppanel));
        EXPECT_EQ(Garage_controller::moneys, money);
        EXPECT_EQ(Garage_controller::gold_parts, parts);
        EXPECT_EQ(gc->power_engine_lvl + gc->maxspeed_lvl, 0);
        EXPECT_TRUE(store.writes.empty());
        EXPECT_FALSE(rotator_reclam::reclam_on_easy);
    }
}

TEST_F(Upgrades, BothLinesTopOutAtLevelSixForTheirFullCost) {
    build();
    // The sums are the whole price of six levels on both lines: 21900 + 18000 = 39900 money and 26
    // + 22 = 48 parts. A refused step would leave money over.
    setWallet(21900 + 18000, 26 + 22);
    for (int i = 0; i < 6; ++i) {
        gc->button_upgrade_powerengine();
        gc->button_upgrade_maxspeed();
    }
    EXPECT_EQ(Garage_controller::moneys, 0);
    EXPECT_EQ(Garage_controller::gold_parts, 0);
    const auto* vc = car->getComponent<VehicleController>();
    EXPECT_EQ(vc->enginePower, 150);
    EXPECT_EQ(vc->maxForwardSpeed, 200);
    for (GameObject* lamp : {gc->green_powerengine_lvl_1, gc->green_powerengine_lvl_6, gc->green_maxspeed_lvl_6})
        EXPECT_TRUE(shown(lamp));
    EXPECT_TRUE(shown(gc->textobj_button_upgrade_power_maxlvl));
    EXPECT_FALSE(shown(gc->buttonpanel_cost_powerupgrade));
    EXPECT_EQ(gc->text_button_upgrade_power_maxlvl->text, "max lvl");
    EXPECT_EQ(gc->text_feature_power_float->text, "10.0");
    EXPECT_EQ(gc->text_feature_control_float->text, "10.0");
    EXPECT_EQ(gc->text_button_upgrade_power_money_cost->text, "0");

    // Ample funds make the level limit the only reason left to refuse, and the flag is lowered
    // below because the purchases above raised it.
    setWallet(100000, 100);
    clearWrites();
    rotator_reclam::reclam_on_easy = false;
    const int before = clicks();
    gc->button_upgrade_powerengine();
    EXPECT_EQ(clicks(), before + 1) << "only the click";
    EXPECT_EQ(gc->power_engine_lvl, 6);
    EXPECT_EQ(Garage_controller::moneys, 100000);
    EXPECT_TRUE(store.writes.empty());
    EXPECT_FALSE(rotator_reclam::reclam_on_easy);
}

TEST_F(Upgrades, ControlRatingFollowsBothLevels) {
    struct Case {
        int power, speed;
        const char* shown;
    };
    // The expected ratings follow the sum of the two levels and fit a line from 3.6 at sum 0 to
    // 10.0 at sum 12: (3,3) and (6,0) both give 3.6 + 6 * 6.4 / 12 = 6.8.
    const Case cases[] = {{0, 0, "3.6"}, {3, 3, "6.8"}, {6, 0, "6.8"}, {1, 0, "4.1"}, {6, 6, "10.0"}, {5, 6, "9.5"}};
    for (const Case& c : cases) {
        store.SetInt("power_engine_lvl_save", c.power);
        store.SetInt("maxspeed_lvl_save", c.speed);
        restart();
        EXPECT_EQ(gc->text_feature_control_float->text, c.shown) << c.power << "," << c.speed;
    }
}

TEST_F(Upgrades, StoredLevelOutsideTheTableIsBroughtIntoRangeInMemory) {
    store.SetInt("power_engine_lvl_save", 9);
    store.SetInt("maxspeed_lvl_save", -4);
    build();
    EXPECT_EQ(gc->power_engine_lvl, 6);
    EXPECT_EQ(gc->maxspeed_lvl, 0);
    EXPECT_EQ(store.GetInt("power_engine_lvl_save"), 9) << "not stored";
    const auto* vc = car->getComponent<VehicleController>();
    EXPECT_EQ(vc->enginePower, 60) << "no row applied by the refresh that clamps";
    // A second refresh finds the level already in range and applies its row, which takes the power
    // from 60 to 150.
    gc->InsertAllText();
    EXPECT_EQ(vc->enginePower, 150);
    EXPECT_EQ(gc->text_upgrade_maxspeed_name->text, "speed (0)");
}

TEST_F(Upgrades, ALevelBroughtIntoRangeStillCostsItsPrice) {
    store.SetInt("maxspeed_lvl_save", -4);
    build();
    // 100 money and no part cannot pay the first speed price of 500 and 1, so the step from a
    // stored -4 up to 0 must not turn into a free purchase.
    setWallet(100, 0);
    gc->button_upgrade_maxspeed();
    EXPECT_EQ(gc->maxspeed_lvl, 0) << "a level is never free";
    setWallet(500, 1);
    gc->button_upgrade_maxspeed();
    EXPECT_EQ(gc->maxspeed_lvl, 1);
    EXPECT_EQ(Garage_controller::moneys, 0);
}

// ---- exchange shop ----

TEST_F(Upgrades, SellingAPartAndBuyingItBackCostsThreeHundred) {
    build();
    // Selling pays 500 and buying costs 800: 300 + 500 = 800, then 800 - 800 = 0 with the part
    // back.
    setWallet(300, 1);
    clearWrites();
    gc->button_shop_change_parts_to_money();
    EXPECT_EQ(Garage_controller::moneys, 800);
    EXPECT_EQ(Garage_controller::gold_parts, 0);
    EXPECT_EQ(gc->text_money->text, "800");
    EXPECT_TRUE(rotator_reclam::reclam_on_easy);
    gc->button_shop_change_money_to_parts();
    EXPECT_EQ(Garage_controller::moneys, 0);
    EXPECT_EQ(Garage_controller::gold_parts, 1);
    EXPECT_EQ(store.writes, (std::vector<std::string>{"moneys_save", "goldparts_save", "moneys_save", "goldparts_save"}));
    EXPECT_EQ(store.GetInt("goldparts_save"), 1);
}

TEST_F(Upgrades, ExchangeWithoutCoverReopensTheShop) {
    build();
    for (auto [money, parts, button] :
         {std::tuple{5000, 0, &Garage_controller::button_shop_change_parts_to_money},
          std::tuple{799, 3, &Garage_controller::button_shop_change_money_to_parts}}) {
        setWallet(money, parts);
        // Hidden by hand because there is no restart between the rows and the first one leaves the
        // shop open.
        gc->ui_shoppanel->setActive(false);
        clearWrites();
        std::invoke(button, *gc);
        EXPECT_EQ(Garage_controller::moneys, money);
        EXPECT_EQ(Garage_controller::gold_parts, parts);
        EXPECT_TRUE(shown(gc->ui_shoppanel));
        EXPECT_TRUE(store.writes.empty());
    }
}

// Both wallet fields are int, so a payout that would pass the largest int is refused whole: kTop -
// 100 has no room for 500 more, and kTop parts have none for another one although 5000 money
// covers the price of 800.
TEST_F(Upgrades, AnExchangeThatCannotPayChangesNothing) {
    build();
    constexpr int kTop = std::numeric_limits<int>::max();
    for (auto [money, parts, button] :
         {std::tuple{kTop - 100, 1, &Garage_controller::button_shop_change_parts_to_money},
          std::tuple{kTop, 1, &Garage_controller::button_shop_change_parts_to_money},
          std::tuple{5000, kTop, &Garage_controller::button_shop_change_money_to_parts}}) {
        SCOPED_TRACE(money);
        setWallet(money, parts);
        rotator_reclam::reclam_on_easy = false;
        clearWrites();
        const int before = clicks();
        std::invoke(button, *gc);
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_EQ(Garage_controller::moneys, money);
        EXPECT_EQ(Garage_controller::gold_parts, parts);
        EXPECT_TRUE(store.writes.empty());
        EXPECT_FALSE(rotator_reclam::reclam_on_easy);
    }
    // Exactly room enough for the payment still exchanges.
    setWallet(kTop - 500, 1);
    gc->button_shop_change_parts_to_money();
    EXPECT_EQ(Garage_controller::moneys, kTop);
    EXPECT_EQ(Garage_controller::gold_parts, 0);
}

}  // namespace
