// The input state, the bindings file format, the SDL backend's key mapping and the controls
// sheet that shows the bindings.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input.h"
#include "platform/input/input_bindings.h"
#include "platform/input/sdl_input_backend.h"
#include "platform/window/controls_sheet.h"
#include "platform/window/pause_menu.h"

using tv::Input;
using tv::InputSource;

// Several writers share one key or axis here, and the test checks the value a reader gets from
// them together.
TEST(Input, EachWriterHoldsItsOwnKeysAndAxes) {
    Input in;
    // A script holds Jump; the keyboard presses and lets go of the same key.
    in.setKey("Jump", true, InputSource::script);
    EXPECT_TRUE(in.getKeyDown("Jump"));
    // A new frame ends the "down" edge but keeps the hold, so the checks below see a key that is
    // held and not newly pressed.
    in.beginFrame();
    in.setKey("Jump", true, InputSource::device);
    // The device goes down and up within one frame while the script still holds, so the combined
    // state never changes and neither edge fires.
    in.setKey("Jump", false, InputSource::device);
    EXPECT_TRUE(in.getKey("Jump")) << "the keyboard's release does not undo the script's hold";
    EXPECT_FALSE(in.getKeyDown("Jump"));
    EXPECT_FALSE(in.getKeyUp("Jump"));
    // The last holder lets go, and only now does the key as a whole come up.
    in.setKey("Jump", false, InputSource::script);
    EXPECT_TRUE(in.getKeyUp("Jump"));

    // An axis reads the writer that pushes it furthest; a device at rest leaves the script's value.
    in.setAxis("Vertical", 1, InputSource::script);
    in.setAxis("Vertical", 0, InputSource::device);
    EXPECT_EQ(in.getAxis("Vertical"), 1.0f);
    // Distance from rest decides, not sign: 0.4 is less than the script's 1, so the script still
    // wins. Once the script returns to 0, the -0.4 shows with its sign kept.
    in.setAxis("Vertical", -0.4f, InputSource::screen);
    EXPECT_EQ(in.getAxis("Vertical"), 1.0f);
    in.setAxis("Vertical", 0, InputSource::script);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), -0.4f);
    // This replaces the screen's own -0.4. With the script and the device at 0 too, nothing is
    // left to push the axis.
    in.setAxis("Vertical", std::numeric_limits<float>::quiet_NaN(), InputSource::screen);
    EXPECT_EQ(in.getAxis("Vertical"), 0.0f) << "a value that is not a number reads as rest";
}

// An entry under controls replaces just the part it names, keys or buttons, and a single string
// such as "x" counts as a list of one.
TEST(InputBindings, ControlsNameKeysAndButtonsTogetherAndFaultsChangeNothing) {
    tv::InputBindings b = tv::InputBindings::defaults();
    std::string error;
    ASSERT_TRUE(b.apply(nlohmann::json::parse(R"({"controls": {"Throttle": {"keys": ["I"]}, "Horn": {"buttons": "x"}}})"),
                        &error))
        << error;
    EXPECT_EQ(b.keysOf("Throttle"), std::vector<std::string>{"I"});
    EXPECT_EQ(b.buttonsOf("Throttle"), std::vector<std::string>{"righttrigger"}) << "what is left out stays";
    EXPECT_EQ(b.buttonsOf("Horn"), std::vector<std::string>{"x"});

    // Each case breaks the shape at a different depth, and the message has to name the path down
    // to that spot.
    const struct {
        const char* json;
        const char* message;
    } faults[] = {
        {R"({"controls": {"Throttle": ["W"]}})", "bindings.controls.Throttle: expected"},
        {R"({"controls": {"Throttle": {"key": ["W"]}}})", "bindings.controls.Throttle: unknown entry 'key'"},
        {R"({"controls": {"Throttle": {"keys": [""]}}})", "bindings.controls.Throttle.keys: every entry"},
        {R"({"controls": 3})", "bindings.controls: expected an object"},
    };
    for (const auto& f : faults) {
        tv::InputBindings before = b;
        EXPECT_FALSE(b.apply(nlohmann::json::parse(f.json), &error)) << f.json;
        // The error text is not cleared between cases, but the expected messages all differ, so
        // one left from the case before cannot match.
        EXPECT_NE(error.find(f.message), std::string::npos) << f.json << " -> " << error;
        EXPECT_EQ(b.keysOf("Throttle"), before.keysOf("Throttle"));
    }
}

// One backend and one Input run through the whole test, so keys held in an early step are still
// held in later ones.
TEST(SdlInputBackend, KeysHoldGameKeysUnknownNamesAreNamedAndTheMenuPassesOnlyItsKeys) {
    tv::InputBindings b = tv::InputBindings::defaults();
    std::string error;
    ASSERT_TRUE(b.apply(nlohmann::json::parse(R"({"controls": {"Horn": {"keys": ["H", "Spcae"], "buttons": ["zz"]}}})"), &error));
    // The settings accept any key name; names are looked up when the backend is built, which lists
    // the unknown ones in problems(). The good "H" beside the misspelt one still works below.
    tv::SdlInputBackend backend(b);
    ASSERT_EQ(backend.problems().size(), 2u);
    EXPECT_EQ(backend.problems()[0], "bindings.keys.Horn: unknown key 'Spcae'");
    EXPECT_EQ(backend.problems()[1], "bindings.buttons.Horn: unknown controller button 'zz'");

    Input in;
    // Events change only the backend. The Input sees them at the next apply, which comes after
    // beginFrame so that the edges and counts belong to the new frame.
    auto key = [&](SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        backend.handle(e, 720, 1);
    };
    key(SDLK_UP, true);
    key(SDLK_h, true);
    in.beginFrame();
    backend.apply(in);
    EXPECT_TRUE(in.getKey("Throttle"));
    EXPECT_TRUE(in.getKey("Horn"));
    EXPECT_EQ(in.getAxis("Vertical"), 1.0f) << "one key may press a control and move an axis";

    // A tap between two frames still shows for one frame.
    key(SDLK_F12, true);
    key(SDLK_F12, false);
    in.beginFrame();
    // Both events are already in, yet this frame reports the press and the next one the release,
    // so a reader that looks once a frame misses neither.
    backend.apply(in);
    EXPECT_TRUE(in.getKeyDown("F12"));
    in.beginFrame();
    backend.apply(in);
    EXPECT_TRUE(in.getKeyUp("F12"));

    // A fast typist's Backspaces inside one frame each count; so does a held key's repeat.
    for (int i = 0; i < 3; ++i) {
        key(SDLK_BACKSPACE, true);
        key(SDLK_BACKSPACE, false);
    }
    in.beginFrame();
    backend.apply(in);
    EXPECT_EQ(in.getKeyPresses("Backspace"), 3);
    // The count belongs to one frame: with no new events it falls from 3 to 0.
    in.beginFrame();
    backend.apply(in);
    EXPECT_EQ(in.getKeyPresses("Backspace"), 0);

    // Two taps of a game key between two frames are two presses, from the pause menu's keys
    // too; the pause menu steps once for each: Down Down reaches quit.
    for (int i = 0; i < 2; ++i) {
        key(SDLK_DOWN, true);
        key(SDLK_DOWN, false);
    }
    // Given a set, apply passes on only the game keys named in it, so what else the Down key is
    // bound to stays out of this frame.
    const std::set<std::string> menuKeys = {"MenuDown"};
    in.beginFrame();
    backend.apply(in, &menuKeys);
    EXPECT_EQ(in.getKeyPresses("MenuDown"), 2);
    tv::PauseMenu pause;
    pause.setOpen(true);
    // Moving the highlight chooses nothing, so the call returns None even though it takes both
    // steps at once.
    EXPECT_EQ(pause.keys(in, 1280, 720), tv::PauseMenu::Choice::None);
    EXPECT_EQ(pause.highlighted(), 2);
    in.beginFrame();
    backend.apply(in);
    EXPECT_EQ(in.getKeyPresses("MenuDown"), 0);

    // Under the pause menu only its keys move; the throttle stays as it was until the menu closes.
    const std::set<std::string> menu = {"Escape", "F1"};
    // Up has been held since the first step. The backend takes in its release now, but Throttle is
    // not in the set, so the Input goes on holding it.
    key(SDLK_UP, false);
    key(SDLK_ESCAPE, true);
    in.beginFrame();
    backend.apply(in, &menu);
    EXPECT_TRUE(in.getKeyDown("Escape"));
    EXPECT_TRUE(in.getKey("Throttle"));
    in.beginFrame();
    // Without a set, apply catches up with the release that came in under the menu, so the
    // throttle does not stick.
    backend.apply(in);
    EXPECT_FALSE(in.getKey("Throttle"));
}

TEST(ControlsSheet, ShowsTheBindingsInUseInTheGamesLanguage) {
    tv::InputBindings b = tv::InputBindings::defaults();
    std::string error;
    ASSERT_TRUE(b.apply(nlohmann::json::parse(R"({"controls": {"Horn": {"keys": ["J"]}}})"), &error));
    // Looks through every section for the label. A missing row records a failure and gives back an
    // empty row, so the comparisons after it fail too instead of reading something that is not
    // there.
    auto find = [](const std::vector<tv::ControlsSheet::Section>& s, const std::string& label) {
        for (const auto& sec : s) {
            for (const auto& r : sec.rows) {
                if (r.label == label) return r;
            }
        }
        ADD_FAILURE() << "no row " << label;
        return tv::ControlsSheet::Row{};
    };
    // The flag picks the language: false for English, true for Russian.
    const auto en = tv::ControlsSheet::sections(b, false);
    const struct {
        const char* label;
        const char* keys;
        const char* pad;
    } rows[] = {
        {"Walk", "WASD / ↑←↓→", "left stick"},
        {"Throttle", "W / ↑", "RT"},
        {"Steer left", "A / ←", "stick ← / D-pad ←"},
        {"Sport mode", "Shift", "X"},
        {"Get in", "F / Enter", "Y"},
        {"Horn", "J", "B"},
        {"Pause menu", "Esc", "Start"},
        {"This sheet", "F1", "Back"},
    };
    for (const auto& r : rows) {
        const tv::ControlsSheet::Row got = find(en, r.label);
        EXPECT_EQ(got.keys, r.keys) << r.label;
        EXPECT_EQ(got.pad, r.pad) << r.label;
    }
    // The same bindings in Russian: key names such as Space are translated along with the labels,
    // while "D-pad" stays as it is.
    const auto ru = tv::ControlsSheet::sections(b, true);
    EXPECT_EQ(ru[0].title, "Пешком");
    EXPECT_EQ(find(ru, "Прыжок").keys, "Пробел");
    EXPECT_EQ(find(ru, "Руль влево").pad, "стик ← / D-pad ←");
}
