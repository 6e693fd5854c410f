#include "platform/input/input.h"

#include <algorithm>

namespace tv {

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(std::string_view name, float value) { axes_[std::string(name)] = std::clamp(value, -1.0f, 1.0f); }

bool Input::getKey(std::string_view name) const {
    auto it = keys_.find(std::string(name));
    return it != keys_.end() && it->second.held;
}

bool Input::getKeyDown(std::string_view name) const {
    auto it = keys_.find(std::string(name));
    return it != keys_.end() && it->second.down;
}

bool Input::getKeyUp(std::string_view name) const {
    auto it = keys_.find(std::string(name));
    return it != keys_.end() && it->second.up;
}

void Input::setKey(std::string_view name, bool down) {
    KeyState& k = keys_[std::string(name)];
    if (down && !k.held) k.down = true;
    if (!down && k.held) k.up = true;
    k.held = down;
}

void Input::beginFrame() {
    text_.clear();
    lookDelta_ = Vec2(0);
    for (auto& [name, k] : keys_) {
        k.down = false;
        k.up = false;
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

void Input::clear() {
    axes_.clear();
    keys_.clear();
    touches_.clear();
    text_.clear();
    lookDelta_ = Vec2(0);
    lookHeld_ = false;
}

}  // namespace tv
