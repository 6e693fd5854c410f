#pragma once
// Texts of the window's own screens (pause menu, controls sheet) in each language the game has.
namespace tv {

struct WindowTexts {
    const char* pause;
    const char* resume;
    const char* controls;
    const char* quit;
    const char* controlsTitle;
    const char* closeHint;
    const char* keyboard;
    const char* gamepad;
    const char* startHint;
};

const WindowTexts& windowTexts(bool russian);

}  // namespace tv
