/*
 * Collects SDL events between frames and writes the result into Input once per frame. compile()
 * resolves the names in the bindings to SDL codes; handle() then records key state, tap counts,
 * text, look motion and the mouse, and apply() passes them on and resets what belongs to one
 * frame. Held controller buttons and axes are not followed through events but read from the open
 * controllers during apply(). The events of a frame therefore have to go through handle() before
 * apply(), or they show up a frame late.
 */
#include "platform/input/sdl_input_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/input/input.h"

namespace tv {

namespace {
// Keys input fields need whatever the bindings say, under these game key names.
struct EditKey {
    SDL_Keycode code;
    const char* name;
};
const EditKey kEditKeys[] = {{SDLK_BACKSPACE, "Backspace"}, {SDLK_DELETE, "Delete"}, {SDLK_LEFT, "Left"},
                             {SDLK_RIGHT, "Right"},         {SDLK_HOME, "Home"},     {SDLK_END, "End"},
                             {SDLK_RETURN, "Return"},       {SDLK_TAB, "Tab"}};

bool isEditKey(SDL_Keycode k) {
    return std::any_of(std::begin(kEditKeys), std::end(kEditKeys), [&](const EditKey& e) { return e.code == k; });
}

// A stick pushed or a trigger pulled this far counts as a held button.
constexpr float kPadPress = 0.5f;
}  // namespace

SdlInputBackend::SdlInputBackend(InputBindings bindings) : bindings_(std::move(bindings)) {
    compile();
    // Covers the controllers connected at start; later ones arrive as events in handle().
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

SdlInputBackend::~SdlInputBackend() {
    // controllers_ owns these handles, so this object has to be destroyed before SDL's controller
    // subsystem is shut down.
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void SdlInputBackend::setBindings(InputBindings b) {
    bindings_ = std::move(b);
    // The key state is left alone, so a key held during the change counts for its new game keys at
    // the next apply().
    compile();
}

// Unknown names are reported under `where` and dropped, while the rest of the list still works.
std::vector<SDL_Keycode> SdlInputBackend::keycodes(const std::vector<std::string>& names, const std::string& where) {
    std::vector<SDL_Keycode> out;
    for (const std::string& n : names) {
        const SDL_Keycode k = SDL_GetKeyFromName(n.c_str());
        if (k == SDLK_UNKNOWN) problems_.push_back(where + ": unknown key '" + n + "'");
        else out.push_back(k);
    }
    return out;
}

// Starts from empty tables, so it can run again after each change of bindings and problems_
// describes only the current ones.
void SdlInputBackend::compile() {
    keys_.clear();
    axes_.clear();
    problems_.clear();
    for (const auto& [name, list] : bindings_.keys) keys_[name].keys = keycodes(list, "bindings.keys." + name);
    for (const auto& [name, list] : bindings_.buttons) {
        // Shares the entry that the loop above may have filled, so one game key gathers its keys
        // and its buttons. A name with buttons only gets an entry with no keys.
        KeyBinding& k = keys_[name];
        for (const std::string& n : list) {
            PadInput p;
            // Button names are tried first. "leftx-" is not one, so it is split into side -1 and
            // axis "leftx". A stick axis without a sign is refused, because it would not say which
            // direction counts; a trigger moves one way only and keeps side 0.
            p.button = SDL_GameControllerGetButtonFromString(n.c_str());
            if (p.button == SDL_CONTROLLER_BUTTON_INVALID) {
                // An axis: a trigger by its name, a stick's side with a sign after it.
                std::string axis = n;
                if (!axis.empty() && (axis.back() == '-' || axis.back() == '+')) {
                    p.side = axis.back() == '-' ? -1 : 1;
                    axis.pop_back();
                }
                p.axis = SDL_GameControllerGetAxisFromString(axis.c_str());
                const bool trigger = p.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || p.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
                if (p.axis == SDL_CONTROLLER_AXIS_INVALID || (p.side == 0 && !trigger)) {
                    problems_.push_back("bindings.buttons." + name + ": unknown controller button '" + n + "'");
                    continue;
                }
            }
            k.pad.push_back(p);
        }
    }
    for (const auto& [name, a] : bindings_.axes) {
        AxisKeys& out = axes_[name];
        out.negative = keycodes(a.negative, "bindings.axes." + name + ".negative");
        out.positive = keycodes(a.positive, "bindings.axes." + name + ".positive");
        out.invert = a.invertController;
        // An empty name means no stick and leaves the axis invalid, which controllerAxis() reads
        // as 0.
        if (!a.controllerAxis.empty()) {
            out.pad = SDL_GameControllerGetAxisFromString(a.controllerAxis.c_str());
            if (out.pad == SDL_CONTROLLER_AXIS_INVALID)
                problems_.push_back("bindings.axes." + name + ".controllerAxis: unknown controller axis '" + a.controllerAxis + "'");
        }
    }
}

void SdlInputBackend::openController(int index) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) return;
    // Device indices shift as controllers come and go. The instance id lasts as long as the
    // connection and is what the removal event carries, so it serves as the map key.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (controllers_.count(id)) {
        // SDL counts repeated opens of one controller, so this gives back the extra one and the
        // stored handle stays valid.
        SDL_GameControllerClose(c);  // opened already (added before the first poll)
        return;
    }
    controllers_[id] = c;
}

void SdlInputBackend::handleLook(const SDL_Event& e, float ratio) {
    if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button == SDL_BUTTON_RIGHT)
        look_.held = e.type == SDL_MOUSEBUTTONDOWN;
    if (e.type != SDL_MOUSEMOTION) return;
    // The button state of the motion itself: a release the game did not see (paused) ends it too.
    look_.held = (e.motion.state & SDL_BUTTON_RMASK) != 0;
    // Motion adds up over all events until applyLook() takes it. SDL's y grows downwards, hence
    // the minus: a move of 3 right and 2 up at ratio 2 adds (6, 4).
    if (look_.held)
        look_.pixels += Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)) * ratio;
}

void SdlInputBackend::applyLook(Input& input) {
    input.addLookDelta(look_.pixels);
    input.setLookHeld(look_.held);
    // The motion is a per-frame amount and starts again from zero, while `held` lasts until an
    // event changes it.
    look_.pixels = Vec2(0);
    // The right stick is a rate, in the device's own slot, so a script's value holds.
    const Vec2 stick(controllerAxis(SDL_CONTROLLER_AXIS_RIGHTX), -controllerAxis(SDL_CONTROLLER_AXIS_RIGHTY));
    input.setAxis("LookHorizontal", stick.x, InputSource::device);
    input.setAxis("LookVertical", stick.y, InputSource::device);
}

void SdlInputBackend::handle(const SDL_Event& e, int windowHeight, float ratio) {
    handleLook(e, ratio);
    // Which device the player took up last, for the key badges.
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN) device_ = InputDevice::keyboard;
    if (e.type == SDL_CONTROLLERBUTTONDOWN) device_ = InputDevice::gamepad;
    // The limit is 16383 of 32767, so the drift of a resting stick does not take the device away
    // from the keyboard.
    if (e.type == SDL_CONTROLLERAXISMOTION && std::abs(e.caxis.value) > static_cast<int>(kPadPress * 32767)) {
        device_ = InputDevice::gamepad;
    }
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode k = e.key.keysym.sym;
            if (e.type == SDL_KEYUP) {
                // tapped_ is left alone here, which is how a key released before the next apply()
                // still counts for that frame.
                keysDown_.erase(k);
                break;
            }
            if (e.key.repeat) {
                // Held editing keys repeat; game keys only care about the first press.
                if (isEditKey(k)) ++editPresses_[k];
                break;
            }
            // Every press of an editing key counts, however many come within one frame.
            if (isEditKey(k)) ++editPresses_[k];
            keysDown_.insert(k);
            ++tapped_[k];
            if (k == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) paste();
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            ++padTapped_[static_cast<SDL_GameControllerButton>(e.cbutton.button)];
            break;
        case SDL_TEXTINPUT: text_ += e.text.text; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            mouse_.down = true;
            mouse_.began = true;
            // Flips y to grow upwards and scales to pixels: y 100 in a window 600 high at ratio 2
            // becomes 1000. Setting `last` as well keeps the new touch from starting with a jump.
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
        // `which` is a device index in this event but an instance id in the removal event below.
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

void SdlInputBackend::paste() {
    // Ctrl+V types the clipboard's first line, as if it had been typed; a field drops what
    // does not fit.
    if (!SDL_HasClipboardText()) return;
    char* clip = SDL_GetClipboardText();
    if (!clip) return;
    // Copied first, because the buffer from SDL belongs to the caller and is freed on the next
    // line.
    std::string line(clip);
    SDL_free(clip);
    // "ab\ncd" becomes "ab". Without a line break the search gives npos and the whole text is
    // kept.
    line = line.substr(0, line.find_first_of("\r\n"));
    text_ += line;
}

bool SdlInputBackend::held(const std::vector<SDL_Keycode>& keys) const {
    // A key pressed and let go between two frames still counts for one frame.
    return std::any_of(keys.begin(), keys.end(), [&](SDL_Keycode k) { return keysDown_.count(k) || tapped_.count(k); });
}

// Adds up the taps of all keys and buttons bound to one game key: Left Shift once and Right Shift
// once make two presses of Shift.
int SdlInputBackend::presses(const KeyBinding& k) const {
    int n = 0;
    for (SDL_Keycode c : k.keys) {
        if (const auto it = tapped_.find(c); it != tapped_.end()) n += it->second;
    }
    for (const PadInput& p : k.pad) {
        // padTapped_ counts buttons only, so triggers and stick sides add nothing here.
        if (p.button == SDL_CONTROLLER_BUTTON_INVALID) continue;
        if (const auto it = padTapped_.find(p.button); it != padTapped_.end()) n += it->second;
    }
    return n;
}

// Returns the strongest deflection among the open controllers, so an idle one does not cancel the
// one in use. What lies beyond the dead zone is stretched back to the full range, which avoids a
// jump at its edge: with a dead zone of 0.15, a reading of 0.575 gives (0.575 - 0.15) / 0.85 =
// 0.5.
float SdlInputBackend::controllerAxis(SDL_GameControllerAxis axis) const {
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return 0;
    float best = 0;
    for (const auto& [id, c] : controllers_) {
        const float v = static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    // Clamped again because setBindings() takes any value; the divisor below stays at 0.1 or more.
    const float dz = std::clamp(bindings_.controllerDeadZone, 0.0f, 0.9f);
    const float m = std::fabs(best);
    if (m <= dz) return 0;
    // The cap is needed because SDL's lowest reading, -32768, divides to slightly beyond -1.
    return std::copysign(std::min(1.0f, (m - dz) / (1 - dz)), best);
}

bool SdlInputBackend::padHeld(const PadInput& p) const {
    if (p.button != SDL_CONTROLLER_BUTTON_INVALID) {
        return std::any_of(controllers_.begin(), controllers_.end(),
                           [&](const auto& c) { return SDL_GameControllerGetButton(c.second, p.button) != 0; });
    }
    const float v = controllerAxis(p.axis);
    // Multiplying by the side makes a push in the wanted direction positive: -0.6 with side -1
    // gives 0.6 and counts as held, while side +1 gives -0.6 and does not. The value has the dead
    // zone already taken out.
    return p.side == 0 ? v >= kPadPress : v * static_cast<float>(p.side) >= kPadPress;
}

void SdlInputBackend::apply(Input& input, const std::set<std::string>* only) {
    input.setLastDevice(device_);
    for (const auto& [name, k] : keys_) {
        if (only && !only->count(name)) continue;
        const bool down = held(k.keys) || std::any_of(k.pad.begin(), k.pad.end(), [&](const PadInput& p) { return padHeld(p); });
        // Only the difference from what Input already counts is passed on: two taps with one
        // counted there pass 1.
        input.setKey(name, down, InputSource::device);
        // Two taps between two frames are two presses: a menu moves two steps.
        input.addKeyPresses(name, presses(k) - input.getKeyPresses(name));
    }
    padTapped_.clear();
    if (only) {
        // Taps of game keys outside `only` are dropped too, so a press made under a menu does not
        // reach the game after it closes.
        tapped_.clear();
        return;
    }
    for (const auto& [name, a] : axes_) {
        // Opposite keys held together cancel to 0. A stick outside its dead zone replaces the
        // keys' value instead of adding to it, so the axis stays within -1 to 1.
        float v = (held(a.positive) ? 1.0f : 0.0f) - (held(a.negative) ? 1.0f : 0.0f);
        const float c = controllerAxis(a.pad) * (a.invert ? -1.0f : 1.0f);
        if (c != 0) v = c;
        input.setAxis(name, v, InputSource::device);
    }
    // Written after the bound keys, so these fixed codes decide the state if a binding uses one of
    // the same names.
    for (const EditKey& k : kEditKeys) input.setKey(k.name, held({k.code}), InputSource::device);
    // Cannot move further up: held() has just read the taps for the editing keys.
    tapped_.clear();
    for (const EditKey& k : kEditKeys) {
        const auto it = editPresses_.find(k.code);
        if (it == editPresses_.end()) continue;
        // editPresses_ includes key repeats, so a held Backspace keeps deleting in a field
        // although its tap was counted once.
        input.addKeyPresses(k.name, it->second - input.getKeyPresses(k.name));
    }
    editPresses_.clear();
    if (!text_.empty()) input.addTextInput(text_);
    text_.clear();
    applyLook(input);
    applyMouse(input);
}

// Reports a click as phases of touch 0 over successive calls. A press and release that both arrive
// before one call give Began now, with the end kept back in `ended`, and Ended on the next call.
void SdlInputBackend::applyMouse(Input& input) {
    // The mouse is touch 0.
    auto& touches = input.touches();
    auto it = std::find_if(touches.begin(), touches.end(), [](const Touch& t) { return t.id == 0; });
    if (mouse_.began) {
        Touch t;
        t.id = 0;
        t.position = mouse_.position;
        t.phase = Touch::Phase::Began;
        // Reuses an existing touch 0, so that no second one with the same id appears.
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
    // With no touch 0 the mouse is merely hovering and nothing is reported. `last` may fall behind
    // meanwhile, but the next press sets it afresh.
    if (it == touches.end()) return;
    it->deltaPosition = mouse_.position - mouse_.last;
    it->position = mouse_.position;
    mouse_.last = mouse_.position;
    // The end takes precedence over movement; motion in the same frame still shows in
    // deltaPosition.
    if (mouse_.ended) {
        it->phase = Touch::Phase::Ended;
        mouse_.ended = false;
    } else if (it->deltaPosition != Vec2(0)) {
        it->phase = Touch::Phase::Moved;
    }
}

}  // namespace tv
