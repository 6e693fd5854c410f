#pragma once
// Turns a parsed scene document into a SceneDesc: keys, value types, names, component classes
// and field values are checked here; references between objects are checked afterwards by
// SceneRefChecker, once every object's place is known.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/scene_desc.h"

namespace tv {

struct SceneLoadResult;

/// Deepest nesting of objects, counting a root as 1. Deeper trees are refused rather than
/// risk the recursion of building, paths and transforms. [Limit: well below kMaxJsonDepth / 2]
constexpr uint32_t kMaxObjectDepth = 64;

class SceneParser {
public:
    explicit SceneParser(SceneLoadResult& result) : result_(result) {}

    /// Fills `out`; false with the first fault in the result. The templates part of
    /// `document` moves into `out.templates`; the rest must outlive `out`.
    bool parse(nlohmann::json& document, SceneDesc& out);

private:
    enum class Place { SceneRoot, Child, TemplateRoot };
    struct Parented {
        ObjectDesc desc;
        std::string parentPath;
    };

    bool parseTemplates(nlohmann::json& list, TemplateLibrary& library);
    bool parseRoots(const nlohmann::json& list, SceneDesc& out);
    bool parseObject(const nlohmann::json& j, const std::string& prefix, const std::string& label,
                     Place place, uint32_t depth, ObjectDesc& out, std::string* parentPath);
    bool parseTransform(const nlohmann::json& j, const std::string& path, ObjectDesc& out);
    bool parseComponents(const nlohmann::json& list, const std::string& path, ObjectDesc& out);
    bool parseComponent(const nlohmann::json& j, const std::string& path, const std::string& label,
                        ComponentDesc& out);
    bool parseFields(const nlohmann::json& fields, const std::string& path, ComponentDesc& out);
    bool parseChildren(const nlohmann::json& list, const std::string& path, uint32_t depth, ObjectDesc& out);
    bool placeParented(std::vector<Parented>& pending, SceneDesc& out);
    bool reportUnplaced(const std::vector<Parented>& pending, const std::vector<bool>& placed);
    bool fail(std::string objectPath, std::string field, std::string message);

    SceneLoadResult& result_;
};

}  // namespace tv
