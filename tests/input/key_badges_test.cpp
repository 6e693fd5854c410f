// The key badges on the shipped city's on-screen controls: each names the key bound to its
// control, for the keyboard or the gamepad, whichever the player used last.
#include "core/key_hint.h"
#include "input/city_input.h"
#include "platform/input/input_bindings.h"
#include "platform/ui/text.h"

namespace {

using KeyBadges = tvtest::CityInput;

std::string badge(tv::Scene& scene, const std::string& button) {
    tv::GameObject* o = scene.findPath("UI_game/" + button + "/Key");
    EXPECT_NE(o, nullptr) << button;
    return o ? o->getComponent<tv::Text>()->text : std::string();
}

}  // namespace

TEST(KeyHintLabel, NamesTheFirstBindingOfTheDeviceAsThePlayerKnowsIt) {
    const tv::InputBindings b = tv::InputBindings::defaults();
    struct Case {
        const char* control;
        bool gamepad, russian;
        const char* label;
    } cases[] = {
        {"Throttle", false, false, "W"},       {"Throttle", true, false, "RT"},   {"HandBrake", false, false, "Space"},
        {"HandBrake", false, true, "Пробел"},  {"Shift", false, false, "Shift"},  {"SteerLeft", true, false, "stick ←"},
        {"Deal", false, false, "B"},           {"Deal", true, false, "X"},
        {"F3", true, false, "F3"},  // no gamepad button: the keyboard's key
        {"NoSuchControl", false, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tv::KeyHint::label(b, c.control, c.gamepad, c.russian), c.label) << c.control << (c.gamepad ? " pad" : "");
}

TEST_F(KeyBadges, FollowTheDeviceUsedLastAndTheBindings) {
    startCity();
    EXPECT_EQ(badge(*scene, "Panel_walk/Button_jump"), "Space");
    EXPECT_EQ(badge(*scene, "Panel_walk/Button_garage"), "G");
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    pending.push_back(pad);
    run(0.1f);
    EXPECT_EQ(badge(*scene, "Panel_walk/Button_jump"), "A");
    EXPECT_EQ(badge(*scene, "Panel_walk/Button_garage"), "D-pad ↑");
    tap(SDLK_LSHIFT);
    EXPECT_EQ(badge(*scene, "Panel_walk/Button_jump"), "Space");

    // A binding of the player's own shows as it is.
    tv::InputBindings mine = tv::InputBindings::defaults();
    mine.keys["Jump"] = {"J"};
    input.setBindings(&mine);
    run(0.1f);
    EXPECT_EQ(badge(*scene, "Panel_walk/Button_jump"), "J");
    input.setBindings(nullptr);
}
