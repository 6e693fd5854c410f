#include "platform/input/sdl_input_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace tv {

namespace {
// Keys input fields need whatever the bindings say.
const char* const kEditKeys[] = {"Backspace", "Delete", "Left", "Right", "Home", "End", "Return"};

bool isEditKey(const std::string& n) {
    return std::any_of(std::begin(kEditKeys), std::end(kEditKeys), [&](const char* k) { return n == k; });
}
}  // namespace

SdlInputBackend::SdlInputBackend(InputBindings bindings) : bindings_(std::move(bindings)) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

SdlInputBackend::~SdlInputBackend() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void SdlInputBackend::openController(int index) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) return;
    controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
}

void SdlInputBackend::setKeyboard(const std::string& name, bool down) {
    if (down) keysDown_.insert(name);
    else keysDown_.erase(name);
}

void SdlInputBackend::handleLook(const SDL_Event& e, float ratio) {
    if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button == SDL_BUTTON_RIGHT)
        look_.held = e.type == SDL_MOUSEBUTTONDOWN;
    if (e.type != SDL_MOUSEMOTION) return;
    // The button state of the motion itself: a release the game did not see (paused) ends it too.
    look_.held = (e.motion.state & SDL_BUTTON_RMASK) != 0;
    if (look_.held)
        look_.pixels += Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)) * ratio;
}

void SdlInputBackend::applyLook(Input& input) {
    input.addLookDelta(look_.pixels);
    input.setLookHeld(look_.held);
    look_.pixels = Vec2(0);
    // The right stick is a rate; written only when it moves, so a script's value holds.
    const Vec2 stick(controllerAxis("rightx"), -controllerAxis("righty"));
    if (stick.x != look_.stick.x) input.setAxis("LookHorizontal", stick.x);
    if (stick.y != look_.stick.y) input.setAxis("LookVertical", stick.y);
    look_.stick = stick;
}

void SdlInputBackend::handle(const SDL_Event& e, int windowHeight, float ratio) {
    handleLook(e, ratio);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::string name = SDL_GetKeyName(e.key.keysym.sym);
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.repeat) {
                // Held editing keys repeat; game keys only care about the first press.
                if (isEditKey(name)) pendingEdit_.push_back(name);
                break;
            }
            setKeyboard(name, down);
            break;
        }
        case SDL_TEXTINPUT: text_ += e.text.text; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            mouse_.down = true;
            mouse_.began = true;
            mouse_.position = mouse_.last = {e.button.x * ratio, (windowHeight - e.button.y) * ratio};
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !mouse_.down) break;
            mouse_.down = false;
            mouse_.position = {e.button.x * ratio, (windowHeight - e.button.y) * ratio};
            // A tap inside one frame still shows as a began touch first.
            if (mouse_.began) mouse_.pendingEnd = true;
            else mouse_.ended = true;
            break;
        case SDL_MOUSEMOTION: mouse_.position = {e.motion.x * ratio, (windowHeight - e.motion.y) * ratio}; break;
        case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(e.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            break;
        }
        default: break;
    }
}

float SdlInputBackend::controllerAxis(const std::string& name) const {
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return 0;
    float best = 0;
    for (const auto& [id, c] : controllers_) {
        const float v = static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    const float dz = std::clamp(bindings_.controllerDeadZone, 0.0f, 0.9f);
    const float m = std::fabs(best);
    if (m <= dz) return 0;
    return std::copysign(std::min(1.0f, (m - dz) / (1 - dz)), best);
}

bool SdlInputBackend::controllerButton(const std::string& name) const {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return false;
    return std::any_of(controllers_.begin(), controllers_.end(),
                       [&](const auto& c) { return SDL_GameControllerGetButton(c.second, b) != 0; });
}

void SdlInputBackend::apply(Input& input) {
    auto held = [&](const std::vector<std::string>& names) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return keysDown_.count(n) > 0; });
    };
    for (const auto& [key, names] : bindings_.keys) {
        bool down = held(names);
        if (auto b = bindings_.buttons.find(key); b != bindings_.buttons.end())
            down = down || std::any_of(b->second.begin(), b->second.end(), [&](const std::string& n) { return controllerButton(n); });
        input.setKey(key, down);
    }
    for (const auto& [key, names] : bindings_.buttons) {
        if (bindings_.keys.count(key)) continue;
        input.setKey(key, std::any_of(names.begin(), names.end(), [&](const std::string& n) { return controllerButton(n); }));
    }
    for (const auto& [name, a] : bindings_.axes) {
        float v = (held(a.positive) ? 1.0f : 0.0f) - (held(a.negative) ? 1.0f : 0.0f);
        if (!a.controllerAxis.empty()) {
            const float c = controllerAxis(a.controllerAxis) * (a.invertController ? -1.0f : 1.0f);
            if (c != 0) v = c;
        }
        input.setAxis(name, v);
    }
    for (const char* k : kEditKeys) input.setKey(k, keysDown_.count(k) > 0);
    for (const std::string& k : pendingEdit_) {
        input.setKey(k, false);
        input.setKey(k, true);
    }
    pendingEdit_.clear();
    if (!text_.empty()) input.addTextInput(text_);
    text_.clear();
    applyLook(input);

    // The mouse is touch 0.
    auto& touches = input.touches();
    auto it = std::find_if(touches.begin(), touches.end(), [](const Touch& t) { return t.id == 0; });
    if (mouse_.began) {
        Touch t;
        t.id = 0;
        t.position = mouse_.position;
        t.phase = Touch::Phase::Began;
        if (it != touches.end()) *it = t;
        else touches.push_back(t);
        mouse_.began = false;
        mouse_.last = mouse_.position;
        if (mouse_.pendingEnd) {
            mouse_.pendingEnd = false;
            mouse_.ended = true;
        }
        return;
    }
    if (it == touches.end()) return;
    it->deltaPosition = mouse_.position - mouse_.last;
    it->position = mouse_.position;
    mouse_.last = mouse_.position;
    if (mouse_.ended) {
        it->phase = Touch::Phase::Ended;
        mouse_.ended = false;
    } else if (it->deltaPosition != Vec2(0)) {
        it->phase = Touch::Phase::Moved;
    }
}

}  // namespace tv
