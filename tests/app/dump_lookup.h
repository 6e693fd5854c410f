#pragma once
// Finding objects and component fields in a state dump written by --dump or a script's dump.
#include <string>

#include <nlohmann/json.hpp>

namespace tvtest {

/// The dumped object at this scene path, or null.
inline const nlohmann::json* objectAt(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path) return &o;
    }
    return nullptr;
}

/// A field of the first component of this class on a dumped object, or null.
inline const nlohmann::json* field(const nlohmann::json& object, const std::string& component, const std::string& name) {
    for (const auto& c : object["components"]) {
        if (c["class"] == component && c["fields"].contains(name)) return &c["fields"][name];
    }
    return nullptr;
}

/// The text of the dumped label at this scene path, or null.
inline const nlohmann::json* labelAt(const nlohmann::json& dump, const std::string& path) {
    for (const auto& l : dump["labels"]) {
        if (l["path"] == path) return &l["text"];
    }
    return nullptr;
}

}  // namespace tvtest
