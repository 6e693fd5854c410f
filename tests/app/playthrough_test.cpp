// The shipped play-through (scripts/playthrough.script) on the real binary and the shipped scenes:
// from the boot splash through a new game to the quit, each stretch checked from outside by the
// dumps the script writes and by the store; then the next start continues from the menu into the
// city and finds all of it again.
#include <gtest/gtest.h>

#include <cmath>

#include "app/dump_lookup.h"
#include "app/torvik_run.h"

using nlohmann::json;
using tvtest::field;
using tvtest::objectAt;

namespace {

const std::string kScript = (std::filesystem::path(TORVIK_ASSETS).parent_path() / "scripts/playthrough.script").string();

struct PlayThrough : tvtest::TorvikRun {
    json at(const std::string& name) {
        if (std::filesystem::exists(dir / name)) return dump(name);
        ADD_FAILURE() << "the script never got to " << name;
        return {{"objects", json::array()}, {"labels", json::array()}, {"log", json::array()}, {"store", json::object()}};
    }
    static const json& fieldOf(const json& d, const std::string& path, const std::string& cls, const std::string& name) {
        static const json none;
        const json* o = objectAt(d, path);
        const json* f = o ? field(*o, cls, name) : nullptr;
        return f ? *f : none;
    }
    static int wallet(const json& d) { return fieldOf(d, "Garage_controller", "Garage_controller", "moneys").get<int>(); }
    static bool shown(const json& d, const std::string& path) {
        const json* o = objectAt(d, path);
        return o && (*o)["activeInHierarchy"] == true;
    }
    static std::string label(const json& d, const std::string& path) {
        for (const json& l : d["labels"])
            if (l["path"] == path) return l["text"];
        return "<no label " + path + ">";
    }
    static int logCount(const json& d, const std::string& start) {
        int n = 0;
        for (const json& l : d["log"]) n += l["text"].get<std::string>().rfind(start, 0) == 0;
        return n;
    }
    static void noErrors(const json& d) {
        for (const json& l : d["log"]) EXPECT_NE(l["level"], "error") << l["text"];
    }
    static float xz(const json& o, int axis) { return o["position"][axis].get<float>(); }
};

TEST_F(PlayThrough, TheWholeGameFromTheSplashToTheQuitAndARestartThatRestoresIt) {
    // The script's dumps are named relative to the current folder, as a player replays it.
    struct InFolder {
        std::filesystem::path was = std::filesystem::current_path();
        explicit InFolder(const std::filesystem::path& p) { std::filesystem::current_path(p); }
        ~InFolder() { std::filesystem::current_path(was); }
    } inRunFolder(dir.path());
    // From the settings' start scene, the splash, as a player starts the game.
    const tvtest::ProcessResult r =
        run({"--headless", "--script", kScript, "--save", path("save.db"), "--seconds", "400", "--dump", path("final.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json final = dump("final.json");
    EXPECT_LT(final["time"].get<double>(), 399) << "the script's own quit ended the run";
    noErrors(final);
    const json& store = final["store"];

    // A new game with the woman under a Cyrillic name.
    EXPECT_EQ(store["sexual_character"]["value"], 2);
    EXPECT_EQ(store["playername_save"]["value"], "Алёна");

    // On foot to the car: she walked from the start point through the car's prompt.
    const json walked = at("playthrough_walked.json");
    const json* walker = objectAt(walked, "Player");
    ASSERT_TRUE(walker);
    EXPECT_EQ(fieldOf(walked, "Player", "SkinnedMeshRenderer", "chosenBody"), "woman");
    EXPECT_GT(std::hypot(xz(*walker, 0) - 1068.53f, xz(*walker, 2) - 1085.11f), 25) << "walked, not stood";
    EXPECT_TRUE(walked["store"].contains("startPrompt_save"));
    EXPECT_TRUE(walked["store"].contains("nearcarPrompt_save")) << "the car's prompt was taken on the way";

    // Driven up the street from where the script set the car down, seated, over the drop.
    const json driven = at("playthrough_driven.json");
    const json* car = objectAt(driven, "PlayerCar");
    ASSERT_TRUE(car);
    EXPECT_NE(objectAt(driven, "PlayerCar/DriverSeat/Player"), nullptr) << "she drove it";
    EXPECT_NEAR(xz(*car, 0), 1090.6f, 2.0f) << "kept to the street";
    EXPECT_GT(xz(*car, 2) - 1100, 70) << "metres driven under the throttle";
    EXPECT_TRUE(driven["store"].contains("unlock_wheel3_save")) << "the drop on the road was found";
    EXPECT_EQ(objectAt(driven, "Drops/Drop_wheel03"), nullptr);
    EXPECT_EQ(fieldOf(driven, "Garage_controller", "Upgrade_tuning", "unlock_wheel3"), false);
    EXPECT_GE(fieldOf(driven, "Population", "PopulationManager", "currentTrafficCars").get<int>(), 10) << "through the traffic";

    // The first rewarded video, then the coins, then the packs: each moves the wallet its way.
    const json video = at("playthrough_video.json"), coins = at("playthrough_coins.json"), packs = at("playthrough_packs.json");
    EXPECT_EQ(wallet(video) - wallet(driven), 400) << "the rewarded video pays";
    EXPECT_GE(wallet(coins) - wallet(video), 20 * 3) << "at least three coins";
    EXPECT_EQ(wallet(packs) - wallet(coins), 2 * 3000) << "the tenth and the twentieth pack pay";
    EXPECT_EQ(packs["store"]["secretpack_save"]["value"], 20);
    EXPECT_TRUE(packs["store"].contains("nitro_unlocked"));

    // The garage: a second video, a gold part, the first power level and the second wheel set.
    const json garage = at("playthrough_garage.json");
    EXPECT_EQ(wallet(garage) - wallet(packs), 400 - 800 - 600 - 1500);
    EXPECT_EQ(logCount(garage, "+400 moneys"), 2);
    EXPECT_EQ(garage["store"]["power_engine_lvl_save"]["value"], 1);
    EXPECT_EQ(fieldOf(garage, "PlayerCar", "VehicleController", "enginePower"), 70);
    EXPECT_EQ(garage["store"]["my_wheels_save"]["value"], 2);
    EXPECT_TRUE(garage["store"].contains("wheel2_purchased_save"));

    // The dealer's offer, then the dormitory bought from its seller, with her name on the plate.
    const json house = at("playthrough_house.json");
    EXPECT_TRUE(house["store"].contains("sentence_buy_house_save"));
    EXPECT_TRUE(house["store"].contains("purchased_house3_save"));
    EXPECT_LT(wallet(house) - wallet(garage), -4000 + 30) << "the dormitory's price, less its first income";
    const std::string plate = "Homes/Home_3_dormitory/purchased_house3";
    EXPECT_TRUE(shown(house, plate));
    EXPECT_EQ(label(house, plate + "/Plate/Name"), "Room No.4 Owner Алёна");
    // Her first house, whichever of the three it is: the prompt names the one bought.
    EXPECT_TRUE(shown(house, "UI_game/prompt_window"));
    EXPECT_EQ(label(house, "UI_game/prompt_window/prompt_content_text"),
              "The dorm room is yours! It pays you 40 money every minute you play.");

    // The rating terminal answered through the store's sheet.
    const json end = at("playthrough_end.json");
    EXPECT_EQ(logCount(end, "review: "), 1);
    EXPECT_EQ(label(end, "rating_terminal/UI_rating_terminal/terminal_panel/text_dialog"),
              "Thanks! Your opinion is very important to us.");
    EXPECT_TRUE(store.contains("no_rating_save"));

    // The next start: continue from the menu into the city, and everything is as it was left.
    const std::string again = "at 4 call Start_game Start_game ButtonContinueGame\n"
                              "at 7 dump " + path("again.json") + "\nat 7.1 quit\n";
    const tvtest::ProcessResult r2 =
        run({"--headless", "--script", file("again.txt", again), "--save", path("save.db"), "--seconds", "10"});
    ASSERT_EQ(r2.exitCode, 0) << r2.err;
    const json back = dump("again.json");
    noErrors(back);
    EXPECT_EQ(back["scene"]["index"], 2);
    // Where she quit, on foot, as the woman under her name.
    const json* player = objectAt(back, "Player");
    ASSERT_TRUE(player);
    EXPECT_NEAR(xz(*player, 0), store["player_posX"]["value"].get<float>(), 0.3f);
    EXPECT_NEAR(xz(*player, 2), store["player_posZ"]["value"].get<float>(), 0.3f);
    EXPECT_EQ(fieldOf(back, "Player", "SkinnedMeshRenderer", "chosenBody"), "woman");
    EXPECT_EQ(label(back, "GarageCanvas/my_garage_avatar/text_player_name"), "Алёна");
    // The car where it was parked, with the bought power and the second wheel set on it.
    const json* carBack = objectAt(back, "PlayerCar");
    ASSERT_TRUE(carBack);
    EXPECT_NEAR(xz(*carBack, 0), store["maincar_posX"]["value"].get<float>(), 0.3f);
    EXPECT_NEAR(xz(*carBack, 2), store["maincar_posZ"]["value"].get<float>(), 0.3f);
    EXPECT_EQ(fieldOf(back, "PlayerCar", "VehicleController", "enginePower"), 70);
    EXPECT_TRUE(shown(back, "PlayerCar/Wheels/wheel_FL/game_wheel_02_FL"));
    EXPECT_FALSE(shown(back, "PlayerCar/Wheels/wheel_FL/game_wheel_01_FL"));
    // The wallet it was left with, plus what the dormitory has paid since the start.
    const int left = store["moneys_save"]["value"];
    EXPECT_GE(wallet(back), left);
    EXPECT_LE(wallet(back), left + 10);
    EXPECT_EQ(fieldOf(back, "Garage_controller", "Garage_controller", "secretpack"), 20);
    // Her dormitory with her plate; the dealer, the found drop, the packs and the terminal gone.
    EXPECT_TRUE(shown(back, plate));
    EXPECT_EQ(label(back, plate + "/Plate/Name"), "Room No.4 Owner Алёна");
    EXPECT_EQ(objectAt(back, "Dealer"), nullptr);
    EXPECT_EQ(objectAt(back, "HouseSellers/House_sale_03"), nullptr);
    EXPECT_EQ(objectAt(back, "Drops/Drop_wheel03"), nullptr);
    EXPECT_NE(objectAt(back, "Drops/Drop_wheel04"), nullptr);
    for (int n = 1; n <= 20; ++n) {
        EXPECT_EQ(objectAt(back, "SecretPacks/Secretpack_" + std::string(n < 10 ? "0" : "") + std::to_string(n)), nullptr) << n;
    }
    EXPECT_EQ(objectAt(back, "rating_terminal"), nullptr);
    EXPECT_EQ(objectAt(back, "PromptTrigger_prompt_car"), nullptr);
}

}  // namespace
