#pragma once
// Value types that scene files can set on a component's fields, besides the plain ones
// (bool, int, float, text, Vec3, Color, object and component references, arrays of these).
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/ref.h"

namespace tv {

class Component;
class GameObject;
struct ObjectDesc;

/// A place with position and rotation, written inline in the scene file.
struct ScenePoint {
    Vec3 position{0};
    Vec3 rotation{0};  ///< Euler degrees.
};

/// A template object of the scene file that can be cloned at run time.
struct Template {
    std::shared_ptr<const ObjectDesc> desc;
    std::string name;
    bool valid() const { return desc != nullptr; }
};

/// Argument of a bound operation: none, or one int, float, bool or text.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

/// One call bound in the scene file: an operation of a component on an object.
struct BoundCall {
    Ref<GameObject> target;
    std::string component;
    std::string operation;
    OpArg arg;
    /// Set when the scene leaves the argument to the caller (a slider passes its value).
    bool dynamicArg = false;
};

/// What a button press, a slider move or an animation event calls, in order.
struct Binding {
    std::vector<BoundCall> calls;
    /// Calls every bound operation; `value` replaces the argument of dynamic calls.
    void invoke(const OpArg& value = {}) const;
    bool empty() const { return calls.empty(); }
};

}  // namespace tv
