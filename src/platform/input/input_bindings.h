#pragma once
// Which keys and controller buttons drive the game's axes and keys. A game key is held while any
// of its keyboard keys or controller buttons is; on-screen controls are pressed by the game key
// their `control` names. Defaults: arrows and WASD, space, the shift keys, F or Enter to get in
// and out, letters for the other controls, and a gamepad's stick, triggers and face buttons.
// The user's settings file may replace any entry.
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
    /// Game key name -> controller buttons (SDL's names: "a", "x", "start", ...), or controller
    /// axes pushed past half their travel: a trigger ("righttrigger") or one side of a stick
    /// ("leftx-", "leftx+").
    std::map<std::string, std::vector<std::string>> buttons;
    float controllerDeadZone = 0.15f;  ///< Share of the stick travel read as 0. [Limit: 0..0.9]

    static InputBindings defaults();
    /// Overrides entries from a JSON object such as
    /// {"keys": {"Jump": ["Space"]}, "axes": {"Horizontal": {"negative": ["A"], "positive": ["D"]}},
    ///  "buttons": {"Jump": ["a"]}, "controls": {"Throttle": {"keys": ["W"], "buttons": ["righttrigger"]}},
    ///  "controllerDeadZone": 0.2}.
    /// `controls` names a game key's keyboard keys and controller buttons together.
    /// On a fault nothing changes and `error` says what and where.
    bool apply(const nlohmann::json& j, std::string* error);

    /// Keyboard keys of a game key, then its controller buttons, as the settings name them.
    std::vector<std::string> keysOf(const std::string& gameKey) const;
    std::vector<std::string> buttonsOf(const std::string& gameKey) const;
};

}  // namespace tv
