#pragma once
// A game controller made by SDL itself (its virtual joystick), so tests play with a gamepad
// through SDL's own events and controller mapping. Starts SDL's controller part for its life.
#include <SDL.h>

#include <string>

namespace tvtest {

class VirtualPad {
public:
    explicit VirtualPad(const char* name = "test pad") {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            error_ = SDL_GetError();
            return;
        }
        started_ = true;
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = name;
        index_ = SDL_JoystickAttachVirtualEx(&d);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
        if (!joystick_) error_ = std::string("no virtual controller: ") + SDL_GetError();
    }
    ~VirtualPad() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool ok() const { return joystick_ != nullptr; }
    const std::string& error() const { return error_; }
    /// -1..1; triggers 0..1.
    void axis(SDL_GameControllerAxis a, float v) {
        SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(v < 0 ? v * 32768 : v * 32767));
    }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }

private:
    bool started_ = false;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    std::string error_;
};

}  // namespace tvtest
