#pragma once
// The registry as data: every component class with its fields (kind, default, limits) and its
// operations. Content generators read it for the class and field names they write, so a renamed
// field fails the generator instead of the scene it wrote.
#include <nlohmann/json.hpp>

namespace tv {

class ComponentRegistry;

/// {"classes": [{"name", "fields": [{"name", "type", "array", "class"?, "shared", "required",
/// "default", "range"?: {"min"?, "max"?, "minOpen"?, "text"}}], "ops": [{"name", "arg"}]}]},
/// classes by name, fields and operations in the order the class declares them. A default is the
/// field's value in a new component (shared fields: their current value), written as a scene file
/// would write it.
nlohmann::json schemaJson(const ComponentRegistry& registry);

}  // namespace tv
