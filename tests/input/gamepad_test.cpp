// A gamepad alone plays the city: SDL's virtual controller stands in for a real one, so the
// events and the controller mapping are SDL's own.
#include <glm/glm.hpp>

#include "input/city_input.h"
#include "support/virtual_pad.h"

using tv::GameControl;

namespace {

struct GamepadCity : tvtest::CityInput {
    std::unique_ptr<tvtest::VirtualPad> pad;

    void SetUp() override {
        CityInput::SetUp();
        // Before the city: the input backend opens the controllers already there.
        pad = std::make_unique<tvtest::VirtualPad>();
        if (!pad->ok()) GTEST_SKIP() << pad->error();
    }
    void TearDown() override {
        CityInput::TearDown();
        pad.reset();
    }
    void axis(SDL_GameControllerAxis a, float v) { pad->axis(a, v); }
    void button(SDL_GameControllerButton b, bool down) { pad->button(b, down); }
    void press(SDL_GameControllerButton b) {
        button(b, true);
        run(0.1f);
        button(b, false);
        run(1.0f / 60);
    }
};

float moved(const tv::Vec3& a, const tv::Vec3& b) { return glm::length(tv::Vec3(a.x - b.x, 0, a.z - b.z)); }

}  // namespace

TEST_F(GamepadCity, StickWalksYGetsInTriggersDriveAndTheStickSteers) {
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
