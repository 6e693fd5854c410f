#pragma once
// Timed scripts for runs with or without the window: one action per line, read and checked in full before the
// game starts, so a typo on line 40 does not surface after minutes of play.
//
//     # comment
//     at 0.5 call Garage_controller Garage_controller button_quality 2
//     at 1   place tag:Player 1068.5 20.8 1085.1 271.5
//     at 2   key Jump down
//     at 2.1 key Jump up
//     at 3   axis Vertical 1
//     at 10  dump /tmp/state.json
//     at 10  screenshot /tmp/city.png   (window mode; a headless run logs and goes on)
//     at 11  sleep 0.05
//     at 12  quit        (or: kill)
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/field_types.h"

namespace tv {

struct ScriptAction {
    enum class Kind { Call, Place, Key, Axis, Dump, Screenshot, Sleep, Quit, Kill };
    Kind kind = Kind::Quit;
    double time = 0;  ///< Game seconds. [Limit: >= 0]
    int line = 0;     ///< In the script file, from 1.

    std::string selector;   ///< Call, Place.
    std::string component;  ///< Call: registered class.
    std::string operation;  ///< Call.
    OpArg arg;              ///< Call: already of the kind the operation takes.
    Vec3 position{0};       ///< Place: world position.
    std::optional<float> yaw;  ///< Place: heading in degrees, when given.
    std::string name;       ///< Key, Axis.
    bool down = false;      ///< Key.
    float value = 0;        ///< Axis value; Sleep seconds of real time.
    std::filesystem::path file;  ///< Dump, Screenshot.
};

struct Script {
    std::string label;  ///< Names the script in messages (its file).
    std::vector<ScriptAction> actions;  ///< In file order.
};

struct ScriptParseResult {
    std::optional<Script> script;
    std::string error;  ///< "label:line: what is wrong" for the first bad line.
};

/// Reads every line; component classes, operations and their arguments are checked against the
/// registry here, objects only when the action runs.
ScriptParseResult parseScript(std::string_view text, const std::string& label);

}  // namespace tv
