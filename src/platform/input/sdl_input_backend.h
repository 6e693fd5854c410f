#pragma once
// Feeds SDL events into Input: bound keys and controller buttons, axes from keys and sticks,
// the mouse as the first touch, typed text, and the editing keys input fields use. It writes
// in the device's own slot of Input, so what a script holds stays held.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/base/math.h"
#include "platform/input/input.h"
#include "platform/input/input_bindings.h"

namespace tv {

class Input;

class SdlInputBackend {
public:
    explicit SdlInputBackend(InputBindings bindings = InputBindings::defaults());
    ~SdlInputBackend();
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    void setBindings(InputBindings b);
    const InputBindings& bindings() const { return bindings_; }
    /// Names in the bindings that SDL does not know ("bindings.keys.Jump: unknown key 'Spcae'");
    /// such an entry presses nothing.
    const std::vector<std::string>& problems() const { return problems_; }
    /// Takes one event; window height turns SDL's top-left mouse into bottom-left touches.
    void handle(const SDL_Event& e, int windowHeight, float pixelRatio);
    /// Writes this frame's state into Input (after Input::beginFrame). With `only`, just those
    /// game keys are written and the rest keep their state (the game under a menu).
    void apply(Input& input, const std::set<std::string>* only = nullptr);

private:
    struct PadInput {
        SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;
        SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;
        int side = 0;  // axis: -1, +1, or 0 for a trigger
    };
    struct KeyBinding {
        std::vector<SDL_Keycode> keys;
        std::vector<PadInput> pad;
    };
    struct AxisKeys {
        std::vector<SDL_Keycode> negative, positive;
        SDL_GameControllerAxis pad = SDL_CONTROLLER_AXIS_INVALID;
        bool invert = false;
    };
    void compile();
    std::vector<SDL_Keycode> keycodes(const std::vector<std::string>& names, const std::string& where);
    bool held(const std::vector<SDL_Keycode>& keys) const;
    float controllerAxis(SDL_GameControllerAxis axis) const;
    bool padHeld(const PadInput& p) const;
    void applyMouse(Input& input);
    void openController(int index);
    void handleLook(const SDL_Event& e, float pixelRatio);
    void applyLook(Input& input);

    InputBindings bindings_;
    std::map<std::string, KeyBinding> keys_;  // game key -> what holds it
    std::map<std::string, AxisKeys> axes_;
    std::vector<std::string> problems_;
    std::set<SDL_Keycode> keysDown_;
    std::map<SDL_Keycode, int> tapped_;            // times each went down since the last apply
    std::map<SDL_GameControllerButton, int> padTapped_;  // the same for controller buttons
    int presses(const KeyBinding& k) const;
    std::map<SDL_Keycode, int> editPresses_;       // presses and repeats of editing keys this frame
    void paste();
    std::string text_;
    struct Mouse {
        bool down = false, began = false, ended = false, pendingEnd = false;
        Vec2 position{0}, last{0};
    } mouse_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    InputDevice device_ = InputDevice::keyboard;  // the one pressed last
    // Mouse look: right-button motion and the right stick.
    struct Look {
        bool held = false;
        Vec2 pixels{0};
    } look_;
};

}  // namespace tv
