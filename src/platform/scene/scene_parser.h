#pragma once
// Turns a parsed scene document into a SceneDesc: keys, value types, names, component classes
// and field values are checked here; references between objects are checked afterwards by
// SceneRefChecker, once every object's place is known.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/parent_placer.h"
#include "platform/scene/scene_desc.h"

namespace tv {

struct SceneLoadResult;
struct ComponentClass;

class SceneParser {
public:
    explicit SceneParser(SceneLoadResult& result) : result_(result) {}

    /// Fills `out`; false with the first fault in the result. The templates part of
    /// `document` moves into `out.templates`; the rest must outlive `out`.
    bool parse(nlohmann::json& document, SceneDesc& out);

private:
    enum class Place { SceneRoot, Child, TemplateRoot };

    bool parseTemplates(nlohmann::json& list, TemplateLibrary& library);
    bool parseRoots(const nlohmann::json& list, SceneDesc& out);
    /// `list` and `index` name the entry in messages when it has no usable name.
    bool parseObject(const nlohmann::json& j, Place place, const char* list, size_t index, uint32_t depth,
                     ObjectDesc& out, std::string* parentPath);
    bool parseTransform(const nlohmann::json& j, ObjectDesc& out);
    bool parseComponents(const nlohmann::json& list, ObjectDesc& out);
    bool parseComponent(const nlohmann::json& j, size_t index, ComponentDesc& out);
    bool parseFields(const nlohmann::json& fields, ComponentDesc& out);
    bool checkRequired(const nlohmann::json& component, const ComponentClass& cls);
    bool parseChildren(const nlohmann::json& list, uint32_t depth, ObjectDesc& out);
    /// At the object being parsed.
    bool fail(std::string field, std::string message) { return failAt(path_, std::move(field), std::move(message)); }
    bool failAt(std::string objectPath, std::string field, std::string message);

    SceneLoadResult& result_;
    // Path of the object being parsed; grows and shrinks as parsing goes down and up, so
    // messages have it without a string made for every object.
    std::string path_;
};

}  // namespace tv
