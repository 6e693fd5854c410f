#pragma once
// The registry of component classes, by name and by C++ type, and calling their operations by
// name. Classes declare themselves in component_schema.h; the JSON side is field_codec.h.
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/scene/component_schema.h"

namespace tv {

class ComponentRegistry {
public:
    static ComponentRegistry& instance();
    void add(ComponentClass cls);
    const ComponentClass* find(std::string_view name) const;
    const ComponentClass* find(std::type_index type) const;
    std::vector<const ComponentClass*> all() const;
    /// Start-of-run state of every shared field (application start, tests).
    void resetAllShared() const;

private:
    std::map<std::string, ComponentClass, std::less<>> byName_;
    std::map<std::type_index, std::string> byType_;
};

/// Calls an operation by name; false (and a log line) when it does not exist or the argument
/// does not fit.
bool callOperation(Component& target, std::string_view operation, const OpArg& arg, std::string* error = nullptr);
/// Converts an argument to the kind an operation takes (text "1" to int 1, 1 to true, ...).
bool convertArg(const OpArg& in, ArgKind kind, OpArg& out);

}  // namespace tv
