#pragma once
// Input state the game reads: named axes, named keys with this frame's presses and releases,
// and touches (the mouse acts as the first touch). Backends (SDL, scripts) write into it.
//
// Each writer holds keys and sets axes in its own slot, so one never undoes another: a key is
// held while any writer holds it, and an axis reads the value of the largest size among the
// writers. A script's held key survives the keyboard's letting go of the same key.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/math.h"

namespace tv {

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int id = 0;
    Vec2 position{0};       ///< Pixels from the bottom-left corner.
    Vec2 deltaPosition{0};  ///< Pixels moved since the last frame.
    Phase phase = Phase::Began;
};

/// Who writes a key or an axis.
enum class InputSource : uint8_t {
    script,  ///< Scripts, tests and the game itself.
    device,  ///< The keyboard and game controllers.
    screen,  ///< On-screen controls (the joystick).
};

/// What the player pressed last: key badges name that one's key.
enum class InputDevice : uint8_t { keyboard, gamepad };

struct InputBindings;

class Input {
public:
    /// Value of a named axis ("Horizontal", "Vertical", "HorizontalJoystick", ...), -1..1.
    float getAxis(std::string_view name) const;
    void setAxis(std::string_view name, float value, InputSource source = InputSource::script);
    /// Key names are the game's: "F", "Jump", "Shift", "Escape", "Throttle", ...
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    /// How many times the key went down this frame (a fast typist's Backspaces, key repeats).
    int getKeyPresses(std::string_view name) const;
    /// Counts further presses of a key within this frame (a backend that sees each one).
    void addKeyPresses(std::string_view name, int count);
    bool getKeyUp(std::string_view name) const;
    void setKey(std::string_view name, bool down, InputSource source = InputSource::script);

    /// Text typed this frame (UTF-8), for input fields.
    const std::string& textInput() const { return text_; }
    void addTextInput(std::string_view utf8) { text_.append(utf8); }
    /// A text field takes the keyboard: keys type, they do not press the game's controls.
    bool typing() const { return typing_; }
    void setTyping(bool on) { typing_ = on; }

    const std::vector<Touch>& touches() const { return touches_; }
    std::vector<Touch>& touches() { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }

    /// Mouse look: pointer movement this frame with the right button held (pixels, x right,
    /// y up), and whether it is held. Not a touch, so the interface never sees it.
    Vec2 lookDelta() const { return lookDelta_; }
    bool lookHeld() const { return lookHeld_; }
    void addLookDelta(const Vec2& pixels) { lookDelta_ += pixels; }
    void setLookHeld(bool held) { lookHeld_ = held; }

    InputDevice lastDevice() const { return lastDevice_; }
    void setLastDevice(InputDevice d) { lastDevice_ = d; }
    /// The keys and buttons the game keys are bound to: the window's, else the defaults.
    const InputBindings& bindings() const;
    void setBindings(const InputBindings* bindings) { bindings_ = bindings; }

    /// Called at the start of every frame, before the backend reports new events.
    void beginFrame();
    void clear();

private:
    static constexpr size_t kSources = 3;
    struct KeyState {
        uint8_t holders = 0;  // one bit per source
        bool down = false;
        bool up = false;
        uint8_t presses = 0;
    };
    std::unordered_map<std::string, std::array<float, kSources>> axes_;
    std::unordered_map<std::string, KeyState> keys_;
    std::vector<Touch> touches_;
    std::string text_;
    Vec2 lookDelta_{0};
    bool lookHeld_ = false;
    bool typing_ = false;
    InputDevice lastDevice_ = InputDevice::keyboard;
    const InputBindings* bindings_ = nullptr;
};

}  // namespace tv
