// What the shipped game tells a new player on screen: the hint to the controls sheet shows in
// the city's HUD only (in a window), and goes once the sheet was opened; the on-screen controls
// carry the keys bound to them and the pedals a caption.
#include <gtest/gtest.h>

#include "app/dump_lookup.h"
#include "app/window_run.h"
#include "render/xvfb_display.h"

namespace {

using tvtest::labelAt;

using HudHints = tvtest::WindowRun;

bool anyComponent(const nlohmann::json& dump, const std::string& cls) {
    for (const auto& o : dump["objects"]) {
        for (const auto& c : o["components"]) {
            if (c["class"] == cls) return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(HudHints, TheControlsHintShowsInTheCityUntilTheSheetIsOpenedAndNowhereElse) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    // The city in Russian: the hint speaks the game's language; F1 opens the sheet (and stops
    // game time, so the last dump is the run's own at its end).
    const std::string script = file("s.txt",
                                    "at 1 dump " + path("before.json") + "\n"
                                    "at 1.5 key F1 down\n"
                                    "at 1.6 key F1 up\n");
    tvtest::ProcessResult r = run({"--scene", "2", "--lang", "ru", "--save", path("city.db"), "--script", script,
                                   "--seconds", "5", "--dump", path("after.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json before = dump("before.json"), after = dump("after.json");
    const nlohmann::json* hint = tvtest::objectAt(before, "UI_game/Hint_controls");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ((*hint)["activeInHierarchy"], true);
    ASSERT_NE(labelAt(before, "UI_game/Hint_controls/Text"), nullptr);
    EXPECT_EQ(*labelAt(before, "UI_game/Hint_controls/Text"), "F1: управление и клавиши");
    EXPECT_EQ((*tvtest::objectAt(after, "UI_game/Hint_controls"))["activeSelf"], false) << "the sheet was opened";

    // The splash and the start menu have no controls sheet to point to: no hint there.
    for (const char* scene : {"0", "1"}) {
        r = run({"--scene", scene, "--save", path("menu.db"), "--seconds", "1.5", "--dump", path("menu.json")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(anyComponent(dump("menu.json"), "ControlsHint")) << "scene " << scene;
    }
}

// The badges on the on-screen controls name the keys the player's settings bind, the dealer's
// button too, in place of the defaults.
TEST_F(HudHints, TheKeyBadgesNameTheBoundKeys) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--save", path("look.db"), "--seconds", "0.2", "--dump",
                                   path("look.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json look = dump("look.json");
    const nlohmann::json* dealer = tvtest::objectAt(look, "Dealer");
    ASSERT_NE(dealer, nullptr);
    const float dx = (*dealer)["position"][0], dz = (*dealer)["position"][2];
    const std::string settings =
        file("settings.json", R"({"bindings": {"controls": {"Deal": {"keys": ["Q"]}, "Jump": {"keys": ["J"]}}}})");
    const std::string script = file("s.txt", "at 1 place tag:Player " + std::to_string(dx) + " 20.8 " + std::to_string(dz - 5) +
                                                 " 0\nat 2 dump " + path("near.json") + "\nat 2.1 quit\n");
    r = run({"--scene", "2", "--settings", settings, "--save", path("city.db"), "--script", script, "--seconds", "60"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json near = dump("near.json");
    ASSERT_NE(labelAt(near, "Dealer/Canvas/Button/Key/Text"), nullptr);
    EXPECT_EQ(*labelAt(near, "Dealer/Canvas/Button/Key/Text"), "Q");
    EXPECT_EQ(*labelAt(near, "UI_game/Panel_walk/Button_jump/Key"), "J");
    EXPECT_EQ(*labelAt(near, "UI_game/Panel_walk/Button_garage/Key"), "G") << "a binding left alone keeps its default";
}

// Driving, the pedals and the sport button say what they are in the game's language, and every
// driving control its key.
TEST_F(HudHints, TheDrivingControlsSayWhatTheyAreAndWhichKeyPressesThem) {
    const std::string script = file("drive.txt", "at 0.5 place tag:Player 1035.8 20.3 1084.0 216\n"
                                                 "at 1 call type:GameControl GameControl GetInVehicle\n"
                                                 "at 6 dump " + path("driving.json") + "\n");
    const std::string right = "UI_game/Panel_drive/Panel_right_control/";
    struct Lang {
        const char* code;
        const char *gas, *brake, *handbrake, *sport, *space;
    } langs[] = {{"en", "gas", "brake", "handbrake", "sport", "Space"}, {"ru", "газ", "тормоз", "ручник", "спорт", "Пробел"}};
    for (const Lang& l : langs) {
        SCOPED_TRACE(l.code);
        const tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--lang", l.code, "--save",
                                             path(std::string(l.code) + ".db"), "--script", script, "--seconds", "6.5"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json d = dump("driving.json");
        ASSERT_EQ((*tvtest::objectAt(d, "UI_game/Panel_drive"))["activeInHierarchy"], true) << "the player drives";
        const std::pair<std::string, std::string> captions[] = {{"Button_throttle", l.gas}, {"Button_brake", l.brake},
                                                                {"Button_handbrake", l.handbrake}, {"Button_shift", l.sport}};
        for (const auto& [button, caption] : captions) {
            ASSERT_NE(labelAt(d, right + button + "/Caption"), nullptr) << button;
            EXPECT_EQ(*labelAt(d, right + button + "/Caption"), caption);
        }
        const std::pair<std::string, std::string> keys[] = {{right + "Button_throttle", "W"},    {right + "Button_brake", "S"},
                                                            {right + "Button_handbrake", l.space}, {right + "Button_shift", "Shift"},
                                                            {right + "Button_horn", "H"},         {right + "Button_camera", "C"},
                                                            {"UI_game/Panel_drive/Button_steer_left", "A"},
                                                            {"UI_game/Panel_drive/Button_get_out", "F"}};
        for (const auto& [button, key] : keys) {
            ASSERT_NE(labelAt(d, button + "/Key"), nullptr) << button;
            EXPECT_EQ(*labelAt(d, button + "/Key"), key) << button;
        }
    }
}
