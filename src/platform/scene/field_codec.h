#pragma once
// Field values between scene-file JSON and components, written once for every class from the
// field's kind (component_schema.h): checking a value before anything is built, setting it on
// a component, and writing it out for state dumps.
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/scene/component_schema.h"

namespace tv {

/// Resolves references while a scene or template is being built.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    virtual GameObject* object(const std::string& path) = 0;
    virtual Component* component(const std::string& path, std::type_index type) = 0;
    virtual Template templ(const std::string& name) = 0;
};

/// Empty when the JSON fits the field's kind and limits; otherwise what is wrong.
std::string checkField(const FieldInfo& field, const nlohmann::json& j);
/// Sets a checked value on a component of the field's class.
void assignField(const FieldInfo& field, Component& c, const nlohmann::json& j, RefResolver& r);
/// The value as a scene file would write it; shared fields give the run's value.
nlohmann::json dumpField(const FieldInfo& field, const Component& c);

namespace detail {
std::string checkVec(const nlohmann::json& j, size_t minN, size_t maxN);
Vec3 parseVec3(const nlohmann::json& j);
}  // namespace detail

}  // namespace tv
