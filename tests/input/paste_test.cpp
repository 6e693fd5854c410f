// Ctrl+V types the clipboard's first line into the frame's text, as typed text would come.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input.h"
#include "platform/input/sdl_input_backend.h"
#include "render/xvfb_display.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

TEST(SdlInputBackend, CtrlVTypesTheClipboardsFirstLine) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
#if defined(__SANITIZE_ADDRESS__)
    // SDL's video start keeps a D-Bus buffer to the end of the process; it is not ours to free.
    __lsan::ScopedDisabler sdlKeeps;
#endif
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("paste", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_SetClipboardText("Пётр Ivanov\nsecond line"), 0) << SDL_GetError();
    tv::SdlInputBackend backend;
    tv::Input in;
    auto press = [&](SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        backend.handle(e, 720, 1);
        e.type = SDL_KEYUP;
        backend.handle(e, 720, 1);
    };
    press(SDLK_v, KMOD_LCTRL);
    in.beginFrame();
    backend.apply(in);
    EXPECT_EQ(in.textInput(), "Пётр Ivanov");
    press(SDLK_v, KMOD_NONE);  // a plain V types through text events only
    in.beginFrame();
    backend.apply(in);
    EXPECT_EQ(in.textInput(), "");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
