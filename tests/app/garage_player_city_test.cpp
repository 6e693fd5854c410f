// The shipped garage as a new player meets it: the name's badge in the chosen character's colour,
// the shop saying what the wrench counts in the game's language, and a tall window showing enough
// of the garage that its grown panels keep their room.
#include <gtest/gtest.h>

#include "app/dump_lookup.h"
#include "app/window_run.h"
#include "platform/store/save_store.h"
#include "render/xvfb_display.h"

namespace {

using tvtest::labelAt;

using GaragePlayer = tvtest::WindowRun;

// Shared start of both scripts: the garage opens at 0.5 s and its shop at 1 s. The tests append
// their own lines from 2 s on, so every dump is taken with the shop already entered.
constexpr const char* kEnter = "at 0.5 call Garage_controller Garage_controller button_garage_enter\n"
                               "at 1 call Garage_controller Garage_controller button_shop_enter\n";

}  // namespace

TEST_F(GaragePlayer, TheBadgeTakesTheCharactersColourAndTheShopExplainsTheWrench) {
    for (const int sexual : {1, 2}) {
        SCOPED_TRACE(sexual == 1 ? "the man" : "the woman");
        // Each character gets a save of its own, so the language switched to Russian in the first
        // run cannot carry over into the second.
        const std::string save = path("save" + std::to_string(sexual) + ".db");
        {
            // The character is written before the program starts, and the store is closed so that
            // the run opens a finished file.
            auto store = tv::SaveStore::open({save});
            store->SetInt("sexual_character", sexual);
            store->close();
        }
        // One run yields both languages: dumped at 2 s in the English set by --lang, switched at
        // 2.5 s, dumped again at 3 s. There is no quit line, so --seconds 3.5 ends the run and has
        // to stay above 3.
        const std::string script = file("s.txt", std::string(kEnter) + "at 2 dump " + path("en.json") + "\n" +
                                                     "at 2.5 call Garage_controller Garage_controller button_language 1\n" +
                                                     "at 3 dump " + path("ru.json") + "\n");
        const tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--lang", "en", "--save", save, "--script", script,
                                             "--seconds", "3.5"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json en = dump("en.json"), ru = dump("ru.json");
        const nlohmann::json* gc = tvtest::objectAt(en, "Garage_controller");
        const nlohmann::json* plate = tvtest::objectAt(en, "GarageCanvas/my_garage_avatar/avatar_plate");
        ASSERT_NE(gc, nullptr);
        ASSERT_NE(plate, nullptr);
        // The expected colour comes from the controller's own fields in the same dump, so retuning
        // a colour does not break the test. Character 2 takes the woman's colour, 1 the man's.
        const nlohmann::json& mine = *tvtest::field(*gc, "Garage_controller", sexual == 2 ? "avatar_woman_color" : "avatar_man_color");
        const nlohmann::json& other = *tvtest::field(*gc, "Garage_controller", sexual == 2 ? "avatar_man_color" : "avatar_woman_color");
        EXPECT_EQ(*tvtest::field(*plate, "Image", "color"), mine);
        // If both characters shared one colour, the badge check above would pass whichever was
        // picked.
        EXPECT_NE(mine, other);

        const std::string hint = "GarageCanvas/ui_shoppanel/text_shop_goldparts_hint";
        ASSERT_NE(labelAt(en, hint), nullptr);
        ASSERT_NE(labelAt(ru, hint), nullptr);
        EXPECT_NE(labelAt(en, hint)->get<std::string>().find("gold parts"), std::string::npos);
        EXPECT_NE(labelAt(ru, hint)->get<std::string>().find("золотые детали"), std::string::npos);
        // Finding the hint's text does not prove that the shop is open, so the panel's active
        // state is checked too.
        EXPECT_EQ((*tvtest::objectAt(en, "GarageCanvas/ui_shoppanel"))["activeInHierarchy"], true);
    }
}

TEST_F(GaragePlayer, ATallWindowShowsMoreOfTheGarageWhoseTabletPanelsGrew) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    // The quit at 2.5 s ends this run; the 60 seconds are only an upper limit.
    const std::string script = file("s.txt", std::string(kEnter) + "at 2 dump " + path("tall.json") + "\nat 2.5 quit\n");
    const tvtest::ProcessResult r = run({"--scene", "2", "--window", "700x1000", "--save", path("save.db"), "--script", script,
                                         "--seconds", "60"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json d = dump("tall.json");
    const nlohmann::json* shape = tvtest::objectAt(d, "UI_ratio_size");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(*tvtest::field(*shape, "UI_ratio_size", "ratio_type"), 3) << "a tall window takes the tablet layout";
    // The garage's panels grew by a tenth; the city's HUD panels did not.
    const nlohmann::json* garage = tvtest::objectAt(d, "GarageCanvas");
    const nlohmann::json* hud = tvtest::objectAt(d, "UI_game");
    ASSERT_NE(garage, nullptr);
    ASSERT_NE(hud, nullptr);
    // A tenth more than the HUD's 1350 by 960: 1350 * 1.1 = 1485 and 960 * 1.1 = 1056. The
    // half-unit tolerance absorbs float rounding in the product.
    const nlohmann::json& shown = *tvtest::field(*garage, "Canvas", "minShown");
    EXPECT_NEAR(shown[0].get<double>(), 1485, 0.5);
    EXPECT_NEAR(shown[1].get<double>(), 1056, 0.5);
    EXPECT_EQ(*tvtest::field(*hud, "Canvas", "minShown"), nlohmann::json::array({1350.0, 960.0}));
}
