// The real city through the real binary: a saved wallet is spent in the garage, the game quits,
// and the next start has the bought engine level and wheels on the car.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/dump_lookup.h"
#include "app/process.h"
#include "platform/store/save_store.h"
#include "support/test_support.h"

using nlohmann::json;

using tvtest::field;
using tvtest::objectAt;

// Two runs of the binary share one save file. The first is driven by a script of button clicks,
// the second gets no script and only writes a dump, so a purchase found there must have come
// through the save.
TEST(CityRun, MoneySpentInTheGarageStaysOnTheCarAfterARestart) {
    tvtest::TempDir dir;
    const std::string save = (dir / "save.db").string();
    {
        // A wallet that covers power level 1 (600) and wheel set 2, with the gold part it needs.
        auto store = tv::SaveStore::open({save});
        // The wallet holds exactly the two prices, 2100 in all, so the balance checked at the end
        // shows that both were charged in full.
        store->SetInt("moneys_save", 600 + 1500);
        store->SetInt("goldparts_save", 1);
        // Closed before the binary starts, because the game opens this same file.
        store->close();
    }
    // The home and config folders lie in the temporary directory, which keeps the user's own
    // settings out of the run. LC_ALL and LC_MESSAGES carry no value because either would outrank
    // LANG.
    const std::map<std::string, std::optional<std::string>> env = {
        {"HOME", dir.path().string()},      {"XDG_CONFIG_HOME", (dir / "config").string()},
        {"TORVIK_ASSETS", TORVIK_ASSETS},   {"LANG", "en_US.UTF-8"},
        {"LC_ALL", std::nullopt},           {"LC_MESSAGES", std::nullopt}};
    // The order matters: the clicks walk from panel to panel, buying the engine level and then the
    // wheels, and go back the same way before quitting.
    tvtest::writeFile(dir / "buy.txt",
                      "at 1 call Garage_controller Garage_controller button_garage_enter\n"
                      "at 1.5 call GarageCanvas/ui_mainpanel/button_menuupgrades Button Click\n"
                      "at 2 call GarageCanvas/ui_upgradepanel/button_upgrade_power Button Click\n"
                      "at 2.5 call GarageCanvas/ui_upgradepanel/button_menutuning Button Click\n"
                      "at 3 call GarageCanvas/ui_tuningpanel/Panel_wheelpanels/slot_Button_select_wheel2/Button_select_wheel2 Button Click\n"
                      "at 3.5 call GarageCanvas/ui_tuningpanel/button_back_to_menuupgrades Button Click\n"
                      "at 4 call GarageCanvas/ui_upgradepanel/button_back_to_maingarage Button Click\n"
                      "at 4.5 call GarageCanvas/ui_mainpanel/button_back_to_game Button Click\n"
                      "at 5 quit\n");
    const tvtest::ProcessResult bought = tvtest::runProcess(
        TORVIK_BINARY, {"--headless", "--scene", "2", "--save", save, "--seconds", "20", "--script", (dir / "buy.txt").string()},
        env, dir.path());
    ASSERT_EQ(bought.exitCode, 0) << bought.err;

    const std::string dumpFile = (dir / "again.json").string();
    const tvtest::ProcessResult again = tvtest::runProcess(
        TORVIK_BINARY, {"--headless", "--scene", "2", "--save", save, "--seconds", "0.5", "--dump", dumpFile}, env,
        dir.path());
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const json d = json::parse(tvtest::readFile(dumpFile));
    EXPECT_EQ(d["store"]["power_engine_lvl_save"]["value"], 1);
    EXPECT_EQ(d["store"]["my_wheels_save"]["value"], 2);
    EXPECT_TRUE(d["store"].contains("wheel2_purchased_save"));
    // 2100 - 600 - 1500 leaves nothing.
    EXPECT_EQ(d["store"]["moneys_save"]["value"], 0);
    const json* car = objectAt(d, "PlayerCar");
    ASSERT_TRUE(car);
    // The saved level alone would not prove the upgrade works, so the power is read from the car's
    // own controller.
    const json* power = field(*car, "VehicleController", "enginePower");
    ASSERT_TRUE(power);
    EXPECT_EQ(*power, 70);
    // Both wheel models are in the dump whichever is fitted, so the active flags tell them apart.
    // The front left wheel stands for the set.
    const json* stock = objectAt(d, "PlayerCar/Wheels/wheel_FL/game_wheel_01_FL");
    const json* bought2 = objectAt(d, "PlayerCar/Wheels/wheel_FL/game_wheel_02_FL");
    ASSERT_TRUE(stock && bought2);
    EXPECT_EQ((*bought2)["activeSelf"], true);
    EXPECT_EQ((*stock)["activeSelf"], false);
    for (const auto& line : d["log"]) EXPECT_NE(line["level"], "error") << line["text"];
}
