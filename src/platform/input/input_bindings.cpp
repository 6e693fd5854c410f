#include "platform/input/input_bindings.h"

namespace tv {

InputBindings InputBindings::defaults() {
    InputBindings b;
    b.axes["Horizontal"] = {{"Left", "A"}, {"Right", "D"}, "leftx", false};
    b.axes["Vertical"] = {{"Down", "S"}, {"Up", "W"}, "lefty", true};
    b.keys["Jump"] = {"Space"};
    b.keys["Shift"] = {"Left Shift", "Right Shift"};
    b.keys["F"] = {"F"};
    b.keys["Escape"] = {"Escape"};
    b.buttons["Jump"] = {"a"};
    b.buttons["Shift"] = {"x"};
    b.buttons["F"] = {"y"};
    b.buttons["Escape"] = {"start"};
    return b;
}

namespace {
bool readNames(const nlohmann::json& j, const std::string& where, std::vector<std::string>& out, std::string* error) {
    if (j.is_string()) {
        out = {j.get<std::string>()};
        return true;
    }
    if (!j.is_array()) {
        if (error) *error = where + ": expected a key name or a list of key names";
        return false;
    }
    out.clear();
    for (const auto& e : j) {
        if (!e.is_string() || e.get<std::string>().empty()) {
            if (error) *error = where + ": every entry must be a non-empty text";
            return false;
        }
        out.push_back(e.get<std::string>());
    }
    return true;
}
}  // namespace

bool InputBindings::apply(const nlohmann::json& j, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "bindings: expected an object";
        return false;
    }
    InputBindings next = *this;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        if (k == "keys" || k == "buttons") {
            if (!v.is_object()) {
                if (error) *error = "bindings." + k + ": expected an object";
                return false;
            }
            auto& target = k == "keys" ? next.keys : next.buttons;
            for (auto e = v.begin(); e != v.end(); ++e) {
                if (!readNames(e.value(), "bindings." + k + "." + e.key(), target[e.key()], error)) return false;
            }
        } else if (k == "axes") {
            if (!v.is_object()) {
                if (error) *error = "bindings.axes: expected an object";
                return false;
            }
            for (auto e = v.begin(); e != v.end(); ++e) {
                const std::string where = "bindings.axes." + e.key();
                if (!e.value().is_object()) {
                    if (error) *error = where + ": expected {\"negative\", \"positive\"}";
                    return false;
                }
                AxisBinding& a = next.axes[e.key()];
                for (auto f = e.value().begin(); f != e.value().end(); ++f) {
                    if (f.key() == "negative" || f.key() == "positive") {
                        if (!readNames(f.value(), where + "." + f.key(), f.key() == "negative" ? a.negative : a.positive, error))
                            return false;
                    } else if (f.key() == "controllerAxis" && f.value().is_string()) {
                        a.controllerAxis = f.value().get<std::string>();
                    } else if (f.key() == "invertController" && f.value().is_boolean()) {
                        a.invertController = f.value().get<bool>();
                    } else {
                        if (error) *error = where + ": unknown or mistyped entry '" + f.key() + "'";
                        return false;
                    }
                }
            }
        } else if (k == "controllerDeadZone") {
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 0.9) {
                if (error) *error = "bindings.controllerDeadZone: expected a number from 0 to 0.9";
                return false;
            }
            next.controllerDeadZone = v.get<float>();
        } else {
            if (error) *error = "bindings: unknown entry '" + k + "'";
            return false;
        }
    }
    *this = std::move(next);
    return true;
}

}  // namespace tv
