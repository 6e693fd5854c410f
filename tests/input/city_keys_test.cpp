// Keys, the mouse and a gamepad on the shipped city, through the window's input path: every
// key presses an on-screen control, so the touch mode's rules hold for it as for a tap.
#include <glm/glm.hpp>

#include "core/game_ui.h"
#include "input/city_input.h"
#include "platform/ui/ui_layout.h"
#include "platform/vehicles/vehicle_controller.h"

using tv::GameControl;
using tvtest::CityInput;

namespace {

float moved(const tv::Vec3& a, const tv::Vec3& b) { return glm::length(tv::Vec3(a.x - b.x, 0, a.z - b.z)); }

}  // namespace

TEST_F(CityInput, KeyboardWalksGetsInDrivesAndGetsOut) {
    startCity();
    const tv::Vec3 start = player()->position();
    key(SDLK_w, true);
    run(2);
    key(SDLK_w, false);
    run(0.2f);
    EXPECT_GT(moved(player()->position(), start), 4.0f) << "W walks through the joystick";

    toHandle();
    tv::Button* getIn = button("Panel_walk/Button_get_in");
    ASSERT_TRUE(getIn->isActiveAndEnabled()) << "the get-in button shows at the handle";
    key(SDLK_RETURN, true);
    run(0.1f);
    EXPECT_TRUE(getIn->isPressed()) << "a held key shows its control pressed";
    EXPECT_FALSE(GameControl::driving) << "like a tap, the press acts when let go";
    key(SDLK_RETURN, false);
    run(3);
    EXPECT_TRUE(GameControl::driving);
    ASSERT_TRUE(sequence()->seated());

    const tv::Vec3 carStart = car()->position();
    key(SDLK_UP, true);
    run(0.5f);
    tv::Button* throttle = button("Panel_drive/Panel_right_control/Button_throttle");
    EXPECT_TRUE(throttle->isPressed());
    EXPECT_EQ(GameControl::accelFwd, 1.0f);
    run(2.5f);
    key(SDLK_UP, false);
    EXPECT_GT(moved(car()->position(), carStart), 5.0f) << "Up drives the car";
    key(SDLK_SPACE, true);  // hand brake to a stop, so the get-out button shows
    run(3);
    key(SDLK_SPACE, false);
    ASSERT_TRUE(button("Panel_drive/Button_get_out")->isActiveAndEnabled());
    tap(SDLK_f);
    run(3);
    EXPECT_FALSE(GameControl::driving);
    EXPECT_TRUE(sequence()->onFoot());
    EXPECT_EQ(player()->parent(), nullptr);
}

TEST_F(CityInput, AHiddenControlIgnoresItsKeyAndTheLockHoldsForKeys) {
    startCity();
    // Away from the car neither the get-in nor the get-out button shows: F and Enter do nothing.
    for (SDL_Keycode k : {SDLK_f, SDLK_RETURN, SDLK_n, SDLK_t}) tap(k);
    EXPECT_FALSE(GameControl::driving);
    EXPECT_FALSE(button("Panel_drive/Button_get_out")->isPressed());

    toHandle();
    tap(SDLK_f);
    run(2.7f);  // seated, but inside the 3-second lock
    ASSERT_TRUE(sequence()->seated());
    tap(SDLK_f);
    EXPECT_TRUE(GameControl::driving) << "a get-out key inside the lock is ignored, as a tap would be";
    run(0.3f);
    tap(SDLK_f);
    EXPECT_FALSE(GameControl::driving);
}

TEST_F(CityInput, MouseOnTheThrottleAndArrowKeysSteerTogether) {
    startCity();
    toHandle();
    tap(SDLK_f);
    run(3);
    ASSERT_TRUE(sequence()->seated());
    // The mouse holds the on-screen throttle while Left steers.
    tv::UiLayout layout;
    layout.build(*scene, 1920, 1080);
    const tv::UiElement* t = layout.find(object("UI_game/Panel_drive/Panel_right_control/Button_throttle"));
    ASSERT_NE(t, nullptr);
    const tv::Vec2 at = t->screenPoint((t->rectMin + t->rectMax) * 0.5f);
    mouse(true, at);
    key(SDLK_LEFT, true);
    run(1);
    EXPECT_EQ(GameControl::accelFwd, 1.0f);
    EXPECT_EQ(GameControl::steerAmount, -1.0f);
    auto* vc = car()->getComponent<tv::VehicleController>();
    EXPECT_LT(vc->steer, -0.9f) << "the wheels follow by the touch mode's steps";
    EXPECT_GT(vc->speed, 3.0f);
    // The key lets go of steering; the mouse still holds the throttle.
    key(SDLK_LEFT, false);
    run(0.2f);
    EXPECT_EQ(GameControl::steerAmount, 0.0f);
    EXPECT_EQ(GameControl::accelFwd, 1.0f);
    mouse(false, at);
    run(0.2f);
    EXPECT_EQ(GameControl::accelFwd, 0.0f);
}

TEST_F(CityInput, SimpleModeGetsInAndOutWithFHeld) {
    startCity(tv::ControlMode::simple);
    // F held while walking up to the door: held, not pressed, is the request.
    key(SDLK_f, true);
    run(0.2f);
    toHandle();
    run(4);  // held all through getting in: one hold is one request
    EXPECT_TRUE(GameControl::driving);
    EXPECT_TRUE(sequence()->seated()) << "the seated wait does not throw the player back out";
    key(SDLK_f, false);
    const tv::Vec3 carStart = car()->position();
    key(SDLK_w, true);  // the simple mode drives by the keyboard axes
    run(2);
    key(SDLK_w, false);
    EXPECT_GT(moved(car()->position(), carStart), 3.0f);
    key(SDLK_SPACE, true);
    run(3);
    key(SDLK_SPACE, false);
    key(SDLK_f, true);
    run(3);
    key(SDLK_f, false);
    EXPECT_FALSE(GameControl::driving);
    EXPECT_TRUE(sequence()->onFoot());
}

TEST_F(CityInput, MenuKeysReachTheGaragesButtonsAndLeaveIt) {
    startCity();
    tap(SDLK_DOWN);
    EXPECT_EQ(focus.focusedObject(), 0u) << "no focus while the city's own controls show";
    tap(SDLK_g);
    run(1);
    ASSERT_FALSE(object("UI_game")->activeSelf()) << "G opened the garage";
    tv::GameObject* back = object("GarageCanvas/ui_mainpanel/button_back_to_game");
    for (int i = 0; i < 6 && focus.focusedObject() != back->id(); ++i) tap(SDLK_DOWN);
    ASSERT_EQ(focus.focusedObject(), back->id()) << "Down walks the focus to the way out";
    EXPECT_TRUE(back->getComponent<tv::Button>()->isFocused());
    tap(SDLK_RETURN);
    run(1);
    EXPECT_TRUE(object("UI_game")->activeSelf()) << "Enter on it went back to the city";
    EXPECT_EQ(focus.focusedObject(), 0u);
}
