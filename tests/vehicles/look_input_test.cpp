// The look input from SDL's own events: right-button motion becomes a look, not a touch; the
// left button stays the first touch; the gamepad's right stick (SDL's virtual controller) sets
// the look axes and leaves a script's value alone while it rests.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input.h"
#include "platform/input/sdl_input_backend.h"
#include "support/virtual_pad.h"

using namespace tv;

namespace {

SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(Uint32 state, int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

}  // namespace

TEST(LookInput, RightButtonMotionIsALookAndTheLeftButtonStaysATouch) {
    SdlInputBackend backend;
    Input input;
    const auto frame = [&](std::initializer_list<SDL_Event> events) {
        input.beginFrame();
        for (const SDL_Event& e : events) backend.handle(e, 720, 2);  // a window of 2 pixels a point
        backend.apply(input);
    };
    frame({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 600, 300), motion(SDL_BUTTON_RMASK, 615, 295, 15, -5)});
    EXPECT_TRUE(input.lookHeld());
    EXPECT_EQ(input.lookDelta(), Vec2(30, 10)) << "pixels, y up";
    EXPECT_TRUE(input.touches().empty()) << "the interface never sees it";
    frame({});
    EXPECT_TRUE(input.lookHeld());
    EXPECT_EQ(input.lookDelta(), Vec2(0));
    frame({button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 615, 295), motion(0, 630, 295, 15, 0)});
    EXPECT_FALSE(input.lookHeld());
    EXPECT_EQ(input.lookDelta(), Vec2(0)) << "motion without the button is no look";

    // A release the game never saw (the pause menu took it) ends the look at the next motion.
    frame({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 630, 295)});
    EXPECT_TRUE(input.lookHeld());
    frame({motion(0, 640, 295, 10, 0)});
    EXPECT_FALSE(input.lookHeld());

    frame({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 295)});
    ASSERT_EQ(input.touches().size(), 1u);
    frame({motion(SDL_BUTTON_LMASK, 660, 295, 20, 0)});
    EXPECT_EQ(input.touches()[0].deltaPosition, Vec2(40, 0));
    EXPECT_EQ(input.lookDelta(), Vec2(0));
    EXPECT_FALSE(input.lookHeld());
}

TEST(LookInput, TheRightStickSetsTheLookAxes) {
    tvtest::VirtualPad pad("look test pad");
    if (!pad.ok()) GTEST_SKIP() << pad.error();
    SdlInputBackend backend;  // opens the controllers already there
    Input input;
    const auto frame = [&] {
        SDL_JoystickUpdate();
        input.beginFrame();
        backend.apply(input);
    };
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 1);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, -1);  // pushed away: look up
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("LookHorizontal"), 1);
    EXPECT_FLOAT_EQ(input.getAxis("LookVertical"), 1);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("LookHorizontal"), 0);
    // The stick at rest leaves a script's look alone.
    input.setAxis("LookHorizontal", -0.5f);
    frame();
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("LookHorizontal"), -0.5f);
}
