#pragma once
// Feeds SDL events into Input: bound keys and controller buttons, axes from keys and sticks,
// the mouse as the first touch, typed text, and the editing keys input fields use.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/base/math.h"
#include "platform/input/input_bindings.h"

namespace tv {

class Input;

class SdlInputBackend {
public:
    explicit SdlInputBackend(InputBindings bindings = InputBindings::defaults());
    ~SdlInputBackend();
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    void setBindings(InputBindings b) { bindings_ = std::move(b); }
    /// Takes one event; window height turns SDL's top-left mouse into bottom-left touches.
    void handle(const SDL_Event& e, int windowHeight, float pixelRatio);
    /// Writes this frame's state into Input (after Input::beginFrame).
    void apply(Input& input);

private:
    void setKeyboard(const std::string& sdlName, bool down);
    float controllerAxis(const std::string& name) const;
    bool controllerButton(const std::string& name) const;
    void openController(int index);
    void handleLook(const SDL_Event& e, float pixelRatio);
    void applyLook(Input& input);

    InputBindings bindings_;
    std::set<std::string> keysDown_;         // SDL key names
    std::vector<std::string> pendingEdit_;   // editing keys pressed this frame
    std::string text_;
    struct Mouse {
        bool down = false, began = false, ended = false, pendingEnd = false;
        Vec2 position{0}, last{0};
    } mouse_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    // Mouse look: right-button motion and the right stick.
    struct Look {
        bool held = false;
        Vec2 pixels{0};
        Vec2 stick{0};
    } look_;
};

}  // namespace tv
