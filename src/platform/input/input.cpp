/*
 * Keeps the state of named axes and keys between the backends that write it and the game that
 * reads it. Held keys and axis values last until their writer changes them, while presses,
 * releases, typed text and look movement belong to one frame. The frame start must therefore run
 * before new events are written, or it would wipe them.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input_bindings.h"

namespace tv {

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    if (it == axes_.end()) return 0.0f;
    float best = 0;
    for (float v : it->second) {
        // The sign is kept: -0.8 beats 0.5. On equal sizes the earlier source wins, so script 1
        // against device -1 reads 1.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

void Input::setAxis(std::string_view name, float value, InputSource source) {
    // Clamping would let NaN through, so anything not finite, infinity included, counts as a
    // centred axis.
    if (!std::isfinite(value)) value = 0;
    axes_[std::string(name)][static_cast<size_t>(source)] = std::clamp(value, -1.0f, 1.0f);
}

bool Input::getKey(std::string_view name) const {
    auto it = keys_.find(std::string(name));
    return it != keys_.end() && it->second.holders != 0;
}

bool Input::getKeyDown(std::string_view name) const {
    auto it = keys_.find(std::string(name));
    return it != keys_.end() && it->second.down;
}

int Input::getKeyPresses(std::string_view name) const {
    auto it = keys_.find(std::string(name));
    return it == keys_.end() ? 0 : it->second.presses;
}

void Input::addKeyPresses(std::string_view name, int count) {
    if (count <= 0) return;
    KeyState& k = keys_[std::string(name)];
    // The count stops at 255 instead of wrapping: 250 and 10 more give 255. Holders are not
    // touched, so getKey may be false while getKeyDown is true.
    k.presses = static_cast<uint8_t>(std::min(UINT8_MAX, k.presses + count));
    k.down = true;
}

bool Input::getKeyUp(std::string_view name) const {
    auto it = keys_.find(std::string(name));
    return it != keys_.end() && it->second.up;
}

// Only the change between no holder and some holder counts as a press or release. If script (bit
// 1) and device (bit 2) both hold, holders is 3; the device letting go leaves 1, and no release is
// reported.
void Input::setKey(std::string_view name, bool down, InputSource source) {
    KeyState& k = keys_[std::string(name)];
    const bool was = k.holders != 0;
    const auto bit = static_cast<uint8_t>(1u << static_cast<unsigned>(source));
    if (down) k.holders |= bit;
    else k.holders &= static_cast<uint8_t>(~bit);
    const bool now = k.holders != 0;
    // A press and a release within one frame leave both `down` and `up` set, so a quick tap is not
    // lost though getKey is already false.
    if (now && !was) {
        k.down = true;
        if (k.presses < UINT8_MAX) ++k.presses;
    }
    if (!now && was) k.up = true;
}

// Holders and axes are left alone, so a key held over several frames reports `down` only in the
// first.
void Input::beginFrame() {
    text_.clear();
    lookDelta_ = Vec2(0);
    for (auto& [name, k] : keys_) {
        k.down = false;
        k.up = false;
        k.presses = 0;
    }
    // Ended touches disappear; the rest stand still until the backend says they moved.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == Touch::Phase::Ended; }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = Vec2(0);
    }
}

const InputBindings& Input::bindings() const {
    static const InputBindings defaults = InputBindings::defaults();
    return bindings_ ? *bindings_ : defaults;
}

// Held keys are forgotten without a release being reported, and the next setKey with `down` counts
// as a new press. The last device and the bindings stay.
void Input::clear() {
    axes_.clear();
    keys_.clear();
    touches_.clear();
    text_.clear();
    lookDelta_ = Vec2(0);
    lookHeld_ = false;
    typing_ = false;
}

}  // namespace tv
