#pragma once
// Which keys and controller buttons drive the game's axes and keys. Defaults cover arrows and
// WASD, space to jump, the shift keys and F; the user's settings file may replace any entry.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv {

struct AxisBinding {
    std::vector<std::string> negative;  ///< Key names (SDL's names: "Left", "A", ...).
    std::vector<std::string> positive;
    std::string controllerAxis;         ///< SDL controller axis name ("leftx"), empty for none.
    bool invertController = false;      ///< Controller sticks read up as negative.
};

struct InputBindings {
    std::map<std::string, AxisBinding> axes;
    /// Game key name -> keyboard keys.
    std::map<std::string, std::vector<std::string>> keys;
    /// Game key name -> controller buttons (SDL's names: "a", "x", "start", ...).
    std::map<std::string, std::vector<std::string>> buttons;
    float controllerDeadZone = 0.15f;  ///< Share of the stick travel read as 0. [Limit: 0..0.9]

    static InputBindings defaults();
    /// Overrides entries from a JSON object such as
    /// {"keys": {"Jump": ["Space"]}, "axes": {"Horizontal": {"negative": ["A"], "positive": ["D"]}},
    ///  "buttons": {"Jump": ["a"]}, "controllerDeadZone": 0.2}.
    /// On a fault nothing changes and `error` says what and where.
    bool apply(const nlohmann::json& j, std::string* error);
};

}  // namespace tv
