// A gamepad alone plays the city: SDL's virtual controller stands in for a real one, so the
// events and the controller mapping are SDL's own.
#include <glm/glm.hpp>

#include "input/city_input.h"

using tv::GameControl;

namespace {

struct VirtualPad : tvtest::CityInput {
    SDL_Joystick* pad = nullptr;
    int index = -1;

    void SetUp() override {
        CityInput::SetUp();
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test pad";
        index = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        CityInput::TearDown();
        if (pad) SDL_JoystickClose(pad);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void axis(SDL_GameControllerAxis a, float v) {
        SDL_JoystickSetVirtualAxis(pad, a, static_cast<Sint16>(v < 0 ? v * 32768 : v * 32767));
    }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0); }
    void press(SDL_GameControllerButton b) {
        button(b, true);
        run(0.1f);
        button(b, false);
        run(1.0f / 60);
    }
};

float moved(const tv::Vec3& a, const tv::Vec3& b) { return glm::length(tv::Vec3(a.x - b.x, 0, a.z - b.z)); }

}  // namespace

TEST_F(VirtualPad, StickWalksYGetsInTriggersDriveAndTheStickSteers) {
    startCity();
    const tv::Vec3 start = player()->position();
    axis(SDL_CONTROLLER_AXIS_LEFTY, -1);  // stick pushed forward
    run(2);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    run(0.2f);
    EXPECT_GT(moved(player()->position(), start), 4.0f);

    toHandle();
    press(SDL_CONTROLLER_BUTTON_Y);
    run(3);
    EXPECT_TRUE(GameControl::driving);
    ASSERT_TRUE(sequence()->seated());

    const tv::Vec3 carStart = car()->position();
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -1);
    run(1);
    EXPECT_EQ(GameControl::accelFwd, 1.0f);
    EXPECT_EQ(GameControl::steerAmount, -1.0f);
    EXPECT_TRUE(CityInput::button("Panel_drive/Button_steer_left")->isPressed());
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    run(1.5f);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_GT(moved(car()->position(), carStart), 5.0f);
    EXPECT_EQ(GameControl::steerAmount, 0.0f);

    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
    run(0.3f);
    EXPECT_EQ(GameControl::accelBack, -1.0f);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    button(SDL_CONTROLLER_BUTTON_A, true);  // hand brake to a stop
    run(3);
    button(SDL_CONTROLLER_BUTTON_A, false);
    press(SDL_CONTROLLER_BUTTON_Y);
    run(3);
    EXPECT_FALSE(GameControl::driving);
    EXPECT_TRUE(sequence()->onFoot());
}
