// The shipped city through the real binary, played by keys: headless by the script's `key` and
// `axis`, and in the window by the script and by real X key and mouse events (xdotool), in the
// touch mode it ships with and in the simple mode switched on by a scene overlay.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/window_run.h"
#include "platform/base/math.h"
#include "render/png_reader.h"
#include "render/xvfb_display.h"

using nlohmann::json;
using tvtest::ProcessResult;

namespace {

// Beside the driver's door handle of the shipped car.
const char* const kAtHandle = "1036.3 20 1084.4";

struct Snapshot {
    tv::Vec3 player{0}, car{0};
    bool seated = false;  // the player hangs under the car's seat
    bool driving = false;
    double time = 0;
};

Snapshot snapshot(const json& d) {
    Snapshot s;
    s.time = d["time"].get<double>();
    auto vec = [](const json& p) { return tv::Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>()); };
    for (const auto& o : d["objects"]) {
        const std::string path = o["path"];
        if (o["tag"] == "Player") {
            s.player = vec(o["position"]);
            s.seated = path.rfind("PlayerCar/", 0) == 0;
        }
        if (path == "PlayerCar") s.car = vec(o["position"]);
        for (const auto& c : o["components"]) {
            if (c["class"] == "GameControl") s.driving = c["fields"]["driving"];
        }
    }
    return s;
}

float flat(const tv::Vec3& a, const tv::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct ControlsRun : tvtest::WindowRun {
    Snapshot at(const std::string& name) const { return snapshot(dump(name)); }
    /// The shipped city with GameControl in the simple mode: the city's own fragments, its core
    /// fragment with the mode switched.
    std::string simpleModeCity() {
        const std::filesystem::path city = dir / "simple" / "city";
        std::filesystem::create_directories(city);
        const std::filesystem::path shipped = std::filesystem::path(TORVIK_ASSETS) / "scenes";
        for (const auto& f : std::filesystem::directory_iterator(shipped / "city")) {
            if (f.path().filename() != "core.json") std::filesystem::create_symlink(f.path(), city / f.path().filename());
        }
        std::string core = tvtest::readFile(shipped / "city" / "core.json");
        const std::string from = "\"controlMode\": 2", to = "\"controlMode\": 1";
        const size_t at = core.find(from);
        EXPECT_NE(at, std::string::npos) << "the shipped city names its control mode";
        core.replace(at, from.size(), to);
        tvtest::writeFile(city / "core.json", core);
        std::filesystem::copy_file(shipped / "city.json", dir / "simple" / "city.json");
        return (dir / "simple" / "city.json").string();
    }
};

}  // namespace

TEST_F(ControlsRun, HeadlessKeysWalkGetInDriveAndGetOutInTheTouchMode) {
    const std::string script = file("s.txt",
                                    "at 1 dump " + path("a.json") + "\n"
                                    "at 1 axis Vertical 1\n"
                                    "at 4 axis Vertical 0\n"
                                    "at 4 dump " + path("b.json") + "\n"
                                    "at 4.5 place tag:Player " + kAtHandle + "\n"
                                    // A key held for a moment, as a player taps it.
                                    "at 5 key GetOut down\n"   // hidden on foot: presses nothing
                                    "at 5.1 key GetOut up\n"
                                    "at 5.5 key GetIn down\n"
                                    "at 5.6 key GetIn up\n"
                                    "at 9 dump " + path("c.json") + "\n"
                                    "at 9 key Throttle down\n"
                                    "at 12 key Throttle up\n"
                                    "at 12 key HandBrake down\n"
                                    "at 15 key HandBrake up\n"
                                    "at 15 dump " + path("d.json") + "\n"
                                    "at 15.5 key GetOut down\n"
                                    "at 15.6 key GetOut up\n"
                                    "at 19 quit\n");
    const ProcessResult r = run({"--headless", "--scene", "2", "--script", script, "--seconds", "30", "--dump", path("end.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Snapshot a = at("a.json"), b = at("b.json"), c = at("c.json"), d = at("d.json"), end = at("end.json");
    EXPECT_GT(flat(a.player, b.player), 6.0f) << "Vertical walks through the on-screen joystick";
    EXPECT_TRUE(c.driving && c.seated);
    EXPECT_GT(flat(c.car, d.car), 5.0f) << "the throttle key drives";
    EXPECT_FALSE(end.driving || end.seated);
    EXPECT_LT(flat(end.player, d.car), 3.0f) << "got out beside the car";
}

TEST_F(ControlsRun, SimpleModeGetsInWithFHeldAndDrivesByTheKeyboard) {
    const std::string city = simpleModeCity();
    const std::string script = file("s.txt",
                                    "at 0.5 key F down\n"  // held while coming to the door
                                    "at 1 place tag:Player " + std::string(kAtHandle) + "\n"
                                    "at 6 dump " + path("a.json") + "\n"  // F still held: seated
                                    "at 6 key F up\n"
                                    "at 6 axis Vertical 1\n"
                                    "at 8 axis Vertical 0\n"
                                    "at 8 key Jump down\n"  // the simple mode's hand brake
                                    "at 11 key Jump up\n"
                                    "at 11 dump " + path("b.json") + "\n"
                                    "at 11.5 key F down\n"
                                    "at 12 key F up\n"
                                    "at 16 quit\n");
    const ProcessResult r = run({"--headless", "--scene", city, "--script", script, "--seconds", "30", "--dump", path("end.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Snapshot a = at("a.json"), b = at("b.json"), end = at("end.json");
    EXPECT_TRUE(a.driving) << "F held at the handle is the get-in request";
    EXPECT_TRUE(a.seated) << "and the player stays in the seat";
    EXPECT_GT(flat(a.car, b.car), 3.0f);
    EXPECT_FALSE(end.driving || end.seated);
}

namespace {

// Waits for a file the game's script writes at a game time, so real key events follow game time
// however fast the software renderer draws.
bool waitFor(const std::filesystem::path& f, double seconds = 40) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!std::filesystem::exists(f)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // renamed over: complete
    return true;
}

/// The controls sheet covers most of the window with its panel and the bands of its rows.
bool showsTheSheet(const std::filesystem::path& png) {
    const std::string bytes = tvtest::readFile(png);
    const tvtest::PngImage img = tvtest::decodeStoredPng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (!img.error.empty()) {
        ADD_FAILURE() << png << ": " << img.error;
        return false;
    }
    auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
    };
    size_t panel = 0, bands = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        panel += near(&img.rgba[i], 26, 31, 41);
        bands += near(&img.rgba[i], 38, 42, 52);
    }
    const double n = static_cast<double>(img.rgba.size() / 4);
    EXPECT_GT(panel / n, 0.2) << png;
    EXPECT_GT(bands / n, 0.08) << png;
    return panel / n > 0.2 && bands / n > 0.08;
}

int xdo(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); }

}  // namespace

TEST_F(ControlsRun, WindowPlaysByRealKeysAndTheMouseAndHoldsScriptAxes) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    if (tvtest::XvfbDisplay::findOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    const std::string script = file("s.txt",
                                    "at 0.5 dump " + path("a.json") + "\n"
                                    "at 0.5 axis Vertical 1\n"  // the script's axis holds in the window
                                    "at 3.5 axis Vertical 0\n"
                                    "at 3.5 dump " + path("b.json") + "\n"  // -> W held
                                    "at 6.5 dump " + path("c.json") + "\n"
                                    "at 6.6 place tag:Player " + kAtHandle + "\n"
                                    "at 7 dump " + path("go.json") + "\n"  // -> F tapped
                                    "at 11 dump " + path("d.json") + "\n"  // -> mouse on the throttle, Left held
                                    "at 13.5 dump " + path("e.json") + "\n"  // -> let go, Space held
                                    "at 16.5 dump " + path("f.json") + "\n"  // -> Enter tapped
                                    "at 20.5 dump " + path("g.json") + "\n"
                                    "at 20.5 quit\n");
    std::atomic<bool> lost{false};
    std::thread player([&] {
        auto step = [&](const char* name) { lost = lost || !waitFor(dir / name); };
        step("b.json");
        xdo("search --sync --name TORVIK windowfocus --sync");
        xdo("keydown w sleep 2 keyup w");
        step("go.json");
        xdo("keydown f sleep 0.2 keyup f");
        step("d.json");
        // The throttle button of a 1280x720 window, bottom right.
        xdo("mousemove 1186 586 mousedown 1 sleep 0.2 keydown Left");
        step("e.json");
        xdo("keyup Left mouseup 1 keydown space");
        step("f.json");
        xdo("keyup space key Return");
    });
    // The window holds the keys down from the first frame after they went down, so half a step
    // of slack is left between the dumps and the events they wait for.
    const ProcessResult r = run({"--scene", "2", "--window", "1280x720", "--script", script, "--seconds", "60"});
    player.join();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(lost) << "the game's dumps did not come";
    const Snapshot a = at("a.json"), b = at("b.json"), c = at("c.json"), d = at("d.json"), e = at("e.json"),
                   f = at("f.json"), g = at("g.json");
    EXPECT_GT(flat(a.player, b.player), 6.0f) << "a script's axis is not rewritten by the keyboard each frame";
    EXPECT_GT(flat(b.player, c.player), 3.0f) << "W walks";
    EXPECT_TRUE(d.driving && d.seated) << "F got in";
    EXPECT_GT(flat(d.car, e.car), 2.0f) << "the mouse on the throttle drives";
    const json de = dump("e.json");
    for (const auto& o : de["objects"]) {
        for (const auto& comp : o["components"]) {
            if (comp["class"] != "GameControl") continue;
            EXPECT_EQ(comp["fields"]["steerAmount"], -1) << "Left steers while the mouse holds the throttle";
            EXPECT_EQ(comp["fields"]["accelFwd"], 1);
        }
    }
    EXPECT_TRUE(f.driving);
    EXPECT_FALSE(g.driving || g.seated) << "Enter got out";
}

TEST_F(ControlsRun, ScriptPressesTheWindowsOwnKeys) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    const std::string shots = (dir / "data" / "torvik" / "screenshots").string();
    const std::string script = file("s.txt",
                                    "at 0.5 key F12 down\n"
                                    "at 0.6 key F12 up\n"
                                    "at 1 key F11 down\n"
                                    "at 1.1 key F11 up\n"
                                    "at 1.5 key F1 down\n"  // the controls sheet; game time stops
                                    "at 1.5 screenshot " + path("sheet.png") + "\n");
    const ProcessResult r = run({"--scene", "2", "--script", script, "--seconds", "6", "--dump", path("end.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(std::filesystem::exists(shots)) << "F12 wrote a screenshot";
    EXPECT_FALSE(std::filesystem::is_empty(shots));
    EXPECT_NE(tvtest::readFile(userSettings()).find("\"fullscreen\": true"), std::string::npos) << "F11 went fullscreen";
    EXPECT_LT(dump("end.json")["time"].get<double>(), 1.6) << "the sheet pauses the game";
    EXPECT_TRUE(showsTheSheet(dir / "sheet.png"));
}

TEST_F(ControlsRun, EscapeFromTheScriptPausesAndTheMenuOpensTheSheet) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    if (tvtest::XvfbDisplay::findOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    // The dump comes in the frame the menu opens, however long the city took to load.
    const std::string script = file("s.txt", "at 1 dump " + path("paused.json") + "\nat 1 key Escape down\n");
    std::thread player([&] {
        xdo("search --sync --name TORVIK");
        waitFor(dir / "paused.json");
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        // The menu's middle button in a 1280x720 window.
        xdo("mousemove 640 403 click 1");
    });
    const ProcessResult r = run({"--scene", "2", "--window", "1280x720", "--script", script, "--seconds", "14",
                                 "--screenshot-at", "13", path("sheet.png"), "--dump", path("end.json")});
    player.join();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_LT(dump("end.json")["time"].get<double>(), 1.1) << "game time stands still under the pause menu";
    EXPECT_TRUE(showsTheSheet(dir / "sheet.png"));
}

TEST_F(ControlsRun, ThePauseMenuAndTheSheetAnswerTheMenuKeys) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    if (tvtest::XvfbDisplay::findOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    const std::string shots = (dir / "data" / "torvik" / "screenshots").string();
    const std::string script = file("s.txt",
                                    "at 0.5 place tag:Player " + std::string(kAtHandle) + "\n"
                                    "at 1 key Escape down\n"  // the menu: game time stops until it resumes
                                    "at 1.1 key Escape up\n"
                                    "at 4 dump " + path("resumed.json") + "\n"
                                    "at 4.5 key Escape down\n");  // the menu again
    std::atomic<bool> lost{false};
    const auto started = std::chrono::steady_clock::now();
    std::thread player([&] {
        xdo("search --sync --name TORVIK windowfocus --sync");
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        // Down to the controls sheet, Enter opens it, F12 takes its picture, Backspace goes back to
        // the menu, Up to resume, Enter held as a player holds it resumes.
        xdo("key Down sleep 0.3 key Return sleep 0.6 key F12 sleep 0.6 key BackSpace sleep 0.3 key Up sleep 0.3 keydown Return sleep 0.25 keyup Return");
        lost = !waitFor(dir / "resumed.json");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // Down Down 12 ms apart, inside one frame of the city: still two steps, to quit. (Closer
        // than 2 ms, X reads the second as the first held down.)
        xdo("key --delay 12 Down Down sleep 0.3 key Return");
    });
    const ProcessResult r = run({"--scene", "2", "--window", "1280x720", "--script", script, "--seconds", "40",
                                 "--dump", path("end.json")});
    player.join();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(lost) << "Enter on resume did not resume";
    EXPECT_LT(took, 30) << "Enter on quit did not quit";
    const Snapshot resumed = at("resumed.json");
    EXPECT_FALSE(resumed.seated || resumed.driving) << "the Enter that resumed also got in at the door";
    const double t = dump("end.json")["time"].get<double>();
    EXPECT_GE(t, 4.5);
    EXPECT_LT(t, 5.0) << "the second menu stopped the game until quit";
    ASSERT_TRUE(std::filesystem::exists(shots));
    std::filesystem::path shot;
    for (const auto& f : std::filesystem::directory_iterator(shots)) shot = f.path();
    ASSERT_FALSE(shot.empty()) << "F12 under the sheet wrote no picture";
    EXPECT_TRUE(showsTheSheet(shot)) << "Enter on the highlighted button opened the controls sheet";
}
