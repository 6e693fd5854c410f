// The look input from SDL's own events: right-button motion becomes a look, not a touch; the
// left button stays the first touch; the gamepad's right stick (SDL's virtual controller) sets
// the look axes and leaves a script's value alone while it rests.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input.h"
#include "platform/input/sdl_input_backend.h"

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
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "look test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        SDL_Quit();
        GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
    }
    {
        SdlInputBackend backend;  // opens the controllers already there
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        ASSERT_TRUE(pad) << SDL_GetError();
        Input input;
        const auto frame = [&] {
            SDL_JoystickUpdate();
            input.beginFrame();
            backend.apply(input);
        };
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, -32768);  // pushed away: look up
        frame();
        EXPECT_FLOAT_EQ(input.getAxis("LookHorizontal"), 1);
        EXPECT_FLOAT_EQ(input.getAxis("LookVertical"), 1);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 0);
        frame();
        EXPECT_FLOAT_EQ(input.getAxis("LookHorizontal"), 0);
        // At rest the stick writes nothing: a script's look holds.
        input.setAxis("LookHorizontal", -0.5f);
        frame();
        frame();
        EXPECT_FLOAT_EQ(input.getAxis("LookHorizontal"), -0.5f);
        SDL_JoystickClose(pad);
    }
    SDL_JoystickDetachVirtual(index);
    SDL_Quit();
}
