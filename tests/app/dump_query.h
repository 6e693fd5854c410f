/*
 * Searches a parsed dump from the front and returns the first match or null; the object dumpObject
 * finds is what dumpField then searches.
 */
#pragma once
// Finding objects and component fields in a state dump.
#include <string>

#include <nlohmann/json.hpp>

namespace tvtest {

// The pointer leads into dump itself, so dump must outlive it unchanged.
inline const nlohmann::json* dumpObject(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path) return &o;
    }
    return nullptr;
}

inline const nlohmann::json* dumpField(const nlohmann::json& object, const std::string& component, const std::string& name) {
    for (const auto& c : object["components"]) {
        // A component of the right class without the field is passed over, and the search goes on.
        if (c["class"] == component && c["fields"].contains(name)) return &c["fields"][name];
    }
    return nullptr;
}

}  // namespace tvtest
