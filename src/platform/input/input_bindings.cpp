/*
 * Builds the default bindings, looks entries up by game key and overlays a JSON object on them.
 * apply() walks the object and hands each entry to a small reader that checks its type and stores
 * it in a copy, which replaces the live bindings only when every entry has passed. The readers
 * share one convention: true on success, or false once fail() has stored a message carrying the
 * dotted path of the entry. Key and button names stay plain text here and are not compared with
 * SDL's names, so a misspelt one is accepted at this stage and shows up later in
 * SdlInputBackend::problems().
 */
#include "platform/input/input_bindings.h"

namespace tv {

InputBindings InputBindings::defaults() {
    InputBindings b;
    // The braces follow AxisBinding's field order: negative keys, positive keys, controller axis,
    // invert. Vertical inverts the stick because pushing it up reads as negative, while Up and W
    // are the positive side.
    b.axes["Horizontal"] = {{"Left", "A"}, {"Right", "D"}, "leftx", false};
    b.axes["Vertical"] = {{"Down", "S"}, {"Up", "W"}, "lefty", true};
    struct Entry {
        const char* name;
        std::vector<std::string> keys;
        std::vector<std::string> buttons;
    };
    // Several names may share one key, since each name is evaluated on its own: Space holds Jump,
    // HandBrake and MenuPress at the same time.
    const Entry entries[] = {
        {"Jump", {"Space"}, {"a"}},
        {"Shift", {"Left Shift", "Right Shift"}, {"x"}},
        {"F", {"F"}, {"y"}},
        {"Escape", {"Escape"}, {"start"}},
        {"F1", {"F1"}, {"back"}},
        {"F3", {"F3"}, {}},
        {"F11", {"F11"}, {}},
        {"F12", {"F12"}, {}},
        {"Throttle", {"W", "Up"}, {"righttrigger"}},
        {"Brake", {"S", "Down"}, {"lefttrigger"}},
        {"SteerLeft", {"A", "Left"}, {"leftx-", "dpleft"}},
        {"SteerRight", {"D", "Right"}, {"leftx+", "dpright"}},
        {"HandBrake", {"Space"}, {"a"}},
        {"GetIn", {"F", "Return"}, {"y"}},
        {"GetOut", {"F", "Return"}, {"y"}},
        {"Open", {"E"}, {"b"}},
        {"Horn", {"H"}, {"b"}},
        {"Camera", {"C"}, {"rightshoulder"}},
        {"Nitro", {"N"}, {"leftshoulder"}},
        {"Garage", {"G"}, {"dpup"}},
        {"FindCar", {"T"}, {"dpdown"}},
        // The dealer's and the sellers' buttons, shown only on foot beside them.
        {"Deal", {"B"}, {"x"}},
        // Menus without keys of their own (the garage): move a focus and click it.
        {"MenuUp", {"Up", "W"}, {"dpup", "lefty-"}},
        {"MenuDown", {"Down", "S"}, {"dpdown", "lefty+"}},
        {"MenuLeft", {"Left", "A"}, {"dpleft", "leftx-"}},
        {"MenuRight", {"Right", "D"}, {"dpright", "leftx+"}},
        {"MenuPress", {"Return", "Space"}, {"a"}},
        // The next button in the screen's order, wrapping round.
        {"MenuNext", {"Tab"}, {}},
        // Back a screen, as Esc does where there is one to go back from.
        {"MenuBack", {"Backspace"}, {"b"}},
    };
    for (const Entry& e : entries) {
        b.keys[e.name] = e.keys;
        // A name without buttons, such as F3, gets no entry in this map; buttonsOf() returns an
        // empty list for it either way.
        if (!e.buttons.empty()) b.buttons[e.name] = e.buttons;
    }
    return b;
}

std::vector<std::string> InputBindings::keysOf(const std::string& gameKey) const {
    auto it = keys.find(gameKey);
    // An unknown name gives an empty list and adds nothing to the map.
    return it == keys.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> InputBindings::buttonsOf(const std::string& gameKey) const {
    auto it = buttons.find(gameKey);
    return it == buttons.end() ? std::vector<std::string>{} : it->second;
}

namespace {
bool fail(std::string* error, const std::string& what) {
    // Callers may pass a null `error` when they need no message. The fixed false result lets a
    // reader refuse and return in one statement.
    if (error) *error = what;
    return false;
}

// Takes a single name or a list, and replaces `out` instead of adding to it, so an empty list
// unbinds the entry. A bad element leaves `out` partly filled, which does no harm only because
// apply() passes in lists that belong to its copy.
bool readNames(const nlohmann::json& j, const std::string& where, std::vector<std::string>& out, std::string* error) {
    if (j.is_string()) {
        out = {j.get<std::string>()};
        return true;
    }
    if (!j.is_array()) return fail(error, where + ": expected a key name or a list of key names");
    out.clear();
    for (const auto& e : j) {
        if (!e.is_string() || e.get<std::string>().empty()) return fail(error, where + ": every entry must be a non-empty text");
        out.push_back(e.get<std::string>());
    }
    return true;
}

// Fields left out keep their value: {"invertController": false} for Vertical turns the stick round
// and leaves its keys alone. A known field of the wrong type, such as a number for controllerAxis,
// ends in the same refusal as an unknown field.
bool readAxis(const nlohmann::json& j, const std::string& where, AxisBinding& a, std::string* error) {
    if (!j.is_object()) return fail(error, where + ": expected {\"negative\", \"positive\"}");
    for (auto f = j.begin(); f != j.end(); ++f) {
        if (f.key() == "negative" || f.key() == "positive") {
            if (!readNames(f.value(), where + "." + f.key(), f.key() == "negative" ? a.negative : a.positive, error)) return false;
        } else if (f.key() == "controllerAxis" && f.value().is_string()) {
            a.controllerAxis = f.value().get<std::string>();
        } else if (f.key() == "invertController" && f.value().is_boolean()) {
            a.invertController = f.value().get<bool>();
        } else {
            return fail(error, where + ": unknown or mistyped entry '" + f.key() + "'");
        }
    }
    return true;
}

// {"keys": [...], "buttons": [...]}: either list may be left out and keeps what it was.
bool readControl(const nlohmann::json& j, const std::string& where, InputBindings& b, const std::string& name,
                 std::string* error) {
    if (!j.is_object()) return fail(error, where + ": expected {\"keys\": [...], \"buttons\": [...]}");
    for (auto f = j.begin(); f != j.end(); ++f) {
        if (f.key() != "keys" && f.key() != "buttons") return fail(error, where + ": unknown entry '" + f.key() + "'");
        // Indexing creates the list when the name is new, so a control may introduce a game key
        // that the defaults lack. Only the list that is mentioned gets an entry.
        auto& target = f.key() == "keys" ? b.keys[name] : b.buttons[name];
        if (!readNames(f.value(), where + "." + f.key(), target, error)) return false;
    }
    return true;
}
}  // namespace

bool InputBindings::apply(const nlohmann::json& j, std::string* error) {
    if (!j.is_object()) return fail(error, "bindings: expected an object");
    InputBindings next = *this;
    // `controls` last: it names a control's keys and buttons together, and the shipped
    // settings' `keys` (merged under the player's file) must not undo it.
    for (int pass = 0; pass < 2; ++pass)
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        // Pass 0 takes everything except `controls`, pass 1 takes `controls` alone. The JSON
        // object iterates in alphabetical order, so in a single pass "keys" would come after
        // "controls" and win. With Jump on E under `controls` and on Space under `keys`, Jump ends
        // up on E.
        if ((k == "controls") != (pass == 1)) continue;
        const nlohmann::json& v = it.value();
        const std::string where = "bindings." + k;
        if (k == "keys" || k == "buttons" || k == "axes" || k == "controls") {
            if (!v.is_object()) return fail(error, where + ": expected an object");
            for (auto e = v.begin(); e != v.end(); ++e) {
                const std::string at = where + "." + e.key();
                bool ok = true;
                if (k == "axes") ok = readAxis(e.value(), at, next.axes[e.key()], error);
                else if (k == "controls") ok = readControl(e.value(), at, next, e.key(), error);
                else ok = readNames(e.value(), at, (k == "keys" ? next.keys : next.buttons)[e.key()], error);
                if (!ok) return false;
            }
        } else if (k == "controllerDeadZone") {
            // The type test comes first because reading a text as a number would throw. Both ends
            // are allowed, so 0 and 0.9 pass; staying below 1 matters because the backend divides
            // by one minus this value.
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 0.9)
                return fail(error, "bindings.controllerDeadZone: expected a number from 0 to 0.9");
            next.controllerDeadZone = v.get<float>();
        } else {
            return fail(error, "bindings: unknown entry '" + k + "'");
        }
    }
    *this = std::move(next);
    return true;
}

}  // namespace tv
