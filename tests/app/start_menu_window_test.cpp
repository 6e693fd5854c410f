// The start menu and the city's screen shapes in the window, played with real X key events:
// the menu by the keyboard alone (Enter, Tab, Esc back, typing a name), and the
// city's interface reclassified while its window is resized.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "app/dump_lookup.h"
#include "app/window_run.h"
#include "render/xvfb_display.h"

namespace {

using StartMenuWindow = tvtest::WindowRun;

int xdo(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); }

bool waitFor(const std::filesystem::path& f, double seconds = 40) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!std::filesystem::exists(f)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
}

/// The menu in its window playing `script`, while `keys` plays the keyboard beside it.
tvtest::ProcessResult playMenu(tvtest::WindowRun& t, const std::string& script, const std::function<void()>& keys) {
    std::thread player(keys);
    const tvtest::ProcessResult r = t.run({"--scene", "1", "--window", "1280x720", "--save", t.path("save.db"),
                                           "--script", script, "--seconds", "120", "--dump", t.path("end.json")});
    player.join();
    return r;
}

TEST_F(StartMenuWindow, TheKeyboardAloneStartsANewGameWithATypedName) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    if (tvtest::XvfbDisplay::findOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    // Each key waits for the game to reach a dump, so a slow frame never takes two screens' keys.
    std::string lines;
    const char* steps[] = {"up", "choice", "back", "picked", "named"};
    for (int i = 0; i < 5; ++i) lines += "at " + std::to_string(1 + 2 * i) + " dump " + path(std::string(steps[i]) + ".json") + "\n";
    const std::string script = file("s.txt", lines + "at 16 quit\n");
    std::atomic<bool> lost{false};
    const tvtest::ProcessResult r = playMenu(*this, script, [&] {
        auto step = [&](const char* name) { lost = lost || !waitFor(dir / (std::string(name) + ".json"), 120); };
        step("up");
        xdo("search --sync --name TORVIK windowfocus --sync");
        xdo("key Return");  // new game has the focus
        step("choice");
        xdo("key Escape");  // back to the main menu, not the pause menu
        step("back");
        xdo("key Return");
        step("picked");
        // Tab goes from the man to the woman; Enter picks her, and the name field takes the keys.
        xdo("key Tab sleep 0.3 key Return");
        step("named");
        xdo("key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace sleep 0.3");
        // Latin letters: xdotool types others by remapping a spare key, which a busy machine can
        // lose; Cyrillic text is the same UTF-8 path (the headless run and the field's tests).
        xdo("type --delay 120 'Nika'");
        xdo("sleep 0.3 key Return");
    });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(lost) << "the game's dump did not come";
    // Where a lost key shows: which screen each step found.
    for (const auto& [name, screen] : {std::pair{"choice.json", "choose_menu"}, {"back.json", "main_menu"},
                                       {"picked.json", "choose_menu"}, {"named.json", "choose_menu_selected"}}) {
        const nlohmann::json d = dump(name);
        const nlohmann::json* menu = tvtest::objectAt(d, "Start_game");
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_EQ(*tvtest::field(*menu, "Start_game", screen), true) << name;
    }
    // Back from the choice, the camera is at the menu's own view again (drifting from it at a
    // walk), far from the choice's close view by the pair, 8 m off.
    const nlohmann::json back = dump("back.json");
    const nlohmann::json *cam = tvtest::objectAt(back, "Main Camera"), *home = tvtest::objectAt(back, "MenuPoints/camera_default_point0");
    ASSERT_TRUE(cam && home);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((*cam)["position"][i].get<float>(), (*home)["position"][i].get<float>(), 1.5f) << i;
    const nlohmann::json end = dump("end.json");
    EXPECT_EQ(end["scene"]["index"], 2) << "Enter in the name field confirms it";
    EXPECT_EQ(end["store"]["sexual_character"]["value"], 2);
    EXPECT_EQ(end["store"]["playername_save"]["value"], "Nika");
}

TEST_F(StartMenuWindow, TheCitysPanelsFollowTheWindowAsItIsResized) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    if (tvtest::XvfbDisplay::findOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    // Seven seconds between the dumps: a resize on a busy machine can take a few to arrive.
    const std::string script = file("s.txt", "at 1 dump " + path("normal.json") + "\nat 40 quit\n"
                                             "at 8 dump " + path("long.json") + "\n"
                                             "at 15 dump " + path("pad.json") + "\n");
    std::atomic<bool> lost{false};
    std::thread player([&] {
        lost = !waitFor(dir / "normal.json");
        xdo("search --sync --name TORVIK windowsize --sync 1280 560");
        lost = lost || !waitFor(dir / "long.json");
        xdo("search --sync --name TORVIK windowsize --sync 900 700");
        lost = lost || !waitFor(dir / "pad.json");
    });
    const tvtest::ProcessResult r = run({"--scene", "2", "--window", "1280x720", "--save", path("save.db"), "--script",
                                         script, "--seconds", std::to_string(17 * tvtest::kSlowClock)});
    player.join();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(lost) << "the game's dumps did not come";
    for (const auto& [name, type] : {std::pair{"normal.json", 2}, {"long.json", 1}, {"pad.json", 3}}) {
        const nlohmann::json d = dump(name);
        const nlohmann::json* o = tvtest::objectAt(d, "UI_ratio_size");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(*tvtest::field(*o, "UI_ratio_size", "ratio_type"), type) << name;
    }
}

}  // namespace

// A name too short to start with: the field keeps the keyboard, so typing goes on in it and
// Backspace deletes in it rather than moving the focus or leaving the screen.
TEST_F(StartMenuWindow, ARefusedNameKeepsTheKeyboardInTheField) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    if (tvtest::XvfbDisplay::findOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    const std::string script = file("s.txt", "at 1 call Start_game Start_game ButtonNewGame\n"
                                             "at 1.5 call Start_game Start_game ButtonChoose 2\n"
                                             "at 2.5 dump " + path("named.json") + "\n"
                                             "at 14 quit\n");
    std::atomic<bool> lost{false};
    const tvtest::ProcessResult r = playMenu(*this, script, [&] {
        lost = !waitFor(dir / "named.json", 120);
        xdo("search --sync --name TORVIK windowfocus --sync");
        xdo("key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace sleep 0.3");
        xdo("type --delay 120 'A'");
        xdo("sleep 0.3 key Return sleep 0.5");  // refused: one letter
        xdo("type --delay 120 'nnaa'");
        xdo("sleep 0.3 key BackSpace sleep 0.3 key Return");
    });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(lost) << "the game's dump did not come";
    const nlohmann::json end = dump("end.json");
    ASSERT_EQ(end["scene"]["index"], 2) << "the corrected name did not start the city";
    EXPECT_EQ(end["store"]["playername_save"]["value"], "Anna");
}

// Without a game to continue, "continue" is disabled: the arrows and Tab pass it by, so Up from
// "new game" stays there and Tab comes round to it past the other two. Once a character was picked, the next
// start offers it again.
TEST_F(StartMenuWindow, TheMenuKeysPassADisabledContinueBy) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    if (tvtest::XvfbDisplay::findOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    const std::string script = file("s.txt", "at 1 dump " + path("up.json") + "\n"
                                             "at 5 dump " + path("keys.json") + "\n"
                                             "at 5.5 call Start_game Start_game ButtonChoose 1\n"
                                             "at 6 quit\n");
    std::atomic<bool> lost{false};
    const tvtest::ProcessResult r = playMenu(*this, script, [&] {
        lost = !waitFor(dir / "up.json", 120);
        xdo("search --sync --name TORVIK windowfocus --sync");
        // Tab goes round new game, other games and the advice.
        for (const char* key : {"Up", "Up", "Tab", "Tab", "Tab", "Return"}) xdo(std::string("key ") + key + " sleep 0.3");
    });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(lost) << "the game's dump did not come";
    const std::string continuePath = "MenuCanvas/UI_main_start/right_panel_main/button_continue";
    const nlohmann::json up = dump("up.json"), keys = dump("keys.json");
    const nlohmann::json* card = tvtest::objectAt(up, continuePath);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(*tvtest::field(*card, "Button", "interactable"), false);
    const nlohmann::json* menu = tvtest::objectAt(keys, "Start_game");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(*tvtest::field(*menu, "Start_game", "choose_menu"), true) << "Enter pressed new game";
    EXPECT_FALSE(keys.contains("openedUrls")) << "the focus never rested on other games at the end";

    const tvtest::ProcessResult next = run({"--headless", "--scene", "1", "--save", path("save.db"), "--seconds", "0.5",
                                             "--dump", path("again.json")});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const nlohmann::json again = dump("again.json");
    card = tvtest::objectAt(again, continuePath);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(*tvtest::field(*card, "Button", "interactable"), true);
}

// Enter Enter 12 ms apart, inside one frame: the first presses new game, the second the man
// that the choice opens on, so the name entry shows with his name.
TEST_F(StartMenuWindow, TwoEntersInOneFramePressTwoScreens) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    if (tvtest::XvfbDisplay::findOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    const std::string script = file("s.txt", "at 1 dump " + path("up.json") + "\nat 6 quit\n");
    std::atomic<bool> lost{false};
    const tvtest::ProcessResult r = playMenu(*this, script, [&] {
        lost = !waitFor(dir / "up.json", 120);
        xdo("search --sync --name TORVIK windowfocus --sync");
        xdo("key --delay 12 Return Return");
    });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(lost) << "the game's dump did not come";
    const nlohmann::json end = dump("end.json");
    const nlohmann::json* menu = tvtest::objectAt(end, "Start_game");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(*tvtest::field(*menu, "Start_game", "choose_menu_selected"), true) << "the second Enter was lost";
    EXPECT_EQ(end["store"]["sexual_character"]["value"], 1);
}
