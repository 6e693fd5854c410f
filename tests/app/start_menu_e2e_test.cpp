// The start of the game on the shipped scenes, from outside: the splash opens the menu, a new
// game with the woman and a typed name starts the city with her walking and the name kept, and
// a second run continues into the city with the same character.
#include <gtest/gtest.h>

#include <string>

#include "app/dump_lookup.h"
#include "app/torvik_run.h"

namespace {

using StartMenu = tvtest::TorvikRun;

std::string labelText(const nlohmann::json& dump, const std::string& path) {
    for (const auto& l : dump["labels"]) {
        if (l["path"] == path) return l["text"];
    }
    return "<no label " + path + ">";
}

std::string walkerBody(const nlohmann::json& dump) {
    const nlohmann::json* player = tvtest::objectAt(dump, "Player");
    const nlohmann::json* body = player ? tvtest::field(*player, "SkinnedMeshRenderer", "chosenBody") : nullptr;
    return body ? body->get<std::string>() : "<none>";
}

TEST_F(StartMenu, ANewGameWithTheWomanAndANameStartsTheCityThenContinueComesBack) {
    // The splash hands over after its logo (3.2 s); the menu is up by 4 s.
    const std::string newGame = R"(at 3.5 dump )" + path("splash_over.json") + R"(
at 4 call Start_game Start_game ButtonNewGame
at 5 call Start_game Start_game ButtonChoose 2
at 5.5 dump )" + path("picked.json") + R"(
at 6 call MenuCanvas/UI_choose_character_name/name_panel/name_field InputField SetText "Ян"
at 6.1 call Start_game Start_game ButtonStartGame
at 7 call MenuCanvas/UI_choose_character_name/name_panel/name_field InputField SetText "Яна Т."
at 7.1 call Start_game Start_game ButtonStartGame
)";
    tvtest::ProcessResult r = run({"--headless", "--save", path("save.db"), "--seconds", "12", "--script",
                                   file("new.txt", newGame), "--dump", path("city.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const nlohmann::json splashOver = dump("splash_over.json");
    EXPECT_EQ(splashOver["scene"]["index"], 1) << "the splash's animation loads the menu";
    const nlohmann::json picked = dump("picked.json");
    EXPECT_EQ(picked["store"]["continue_save"]["value"], 1) << "continue is possible once a character is picked";
    EXPECT_EQ(picked["store"]["sexual_character"]["value"], 2);
    EXPECT_FALSE(picked["store"].contains("playername_save"));

    const nlohmann::json city = dump("city.json");
    EXPECT_EQ(city["scene"]["index"], 2);
    EXPECT_EQ(city["store"]["sexual_character"]["value"], 2);
    EXPECT_EQ(city["store"]["playername_save"]["value"], "Яна Т.") << "a two-letter name is refused, the next one kept";
    EXPECT_EQ(walkerBody(city), "woman");
    EXPECT_EQ(labelText(city, "GarageCanvas/my_garage_avatar/text_player_name"), "Яна Т.");

    // The next start offers continue; it leads to the city with the same woman.
    const std::string again = R"(at 4 dump )" + path("menu_again.json") + R"(
at 4.5 call Start_game Start_game ButtonContinueGame
)";
    r = run({"--headless", "--save", path("save.db"), "--seconds", "8", "--script", file("again.txt", again), "--dump",
             path("city2.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json menu = dump("menu_again.json");
    const nlohmann::json* label = tvtest::objectAt(menu, "MenuCanvas/UI_main_start/right_panel_main/button_continue/text_button_continue");
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR((*tvtest::field(*label, "Text", "color"))[0].get<double>(), 0.783, 1e-3) << "continue shows bright";
    const nlohmann::json city2 = dump("city2.json");
    EXPECT_EQ(city2["scene"]["index"], 2);
    EXPECT_EQ(walkerBody(city2), "woman");
}

TEST_F(StartMenu, ContinueWithoutAGameStaysInTheMenuAndTheCityStillStartsDirectly) {
    const std::string script = "at 4 call Start_game Start_game ButtonContinueGame\n";
    tvtest::ProcessResult r = run({"--headless", "--save", path("save.db"), "--seconds", "6", "--script",
                                   file("s.txt", script), "--dump", path("menu.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json menu = dump("menu.json");
    EXPECT_EQ(menu["scene"]["index"], 1);
    EXPECT_FALSE(menu["store"].contains("continue_save"));
    EXPECT_EQ(menu["store"]["language"]["value"], 0) << "an English system gets English, stored";

    // A city started directly plays the man under the default name.
    r = run({"--headless", "--scene", "2", "--save", path("fresh.db"), "--seconds", "1", "--dump", path("city.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json city = dump("city.json");
    EXPECT_EQ(walkerBody(city), "man");
    EXPECT_EQ(labelText(city, "GarageCanvas/my_garage_avatar/text_player_name"), "Player");
}

}  // namespace
