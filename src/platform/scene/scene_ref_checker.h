#pragma once
// Second stage of checking a scene file: every reference names something that will exist.
// Object and component references, template names and bound operations are checked against
// the description, so the scene is still untouched when one is wrong.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/class_matcher.h"
#include "platform/scene/scene_desc.h"

namespace tv {

struct FieldType;
struct SceneLoadResult;

class SceneRefChecker {
public:
    SceneRefChecker(const SceneDesc& desc, SceneLoadResult& result) : desc_(desc), result_(result) {}
    /// False with the first fault in the result.
    bool check();

private:
    bool checkTree(const ObjectDesc& o, const ObjectDesc* templateRoot);
    /// Empty when the value's references hold.
    std::string checkValue(const FieldType& type, const nlohmann::json& v, const ObjectDesc* templateRoot);
    std::string checkOne(const FieldType& type, const nlohmann::json& v, const ObjectDesc* templateRoot);
    std::string checkCall(const nlohmann::json& call, const ObjectDesc* templateRoot);
    /// The object a path names: "./a/b" and "." inside a template, otherwise from the scene root.
    const ObjectDesc* resolve(std::string_view path, const ObjectDesc* templateRoot, std::string& error) const;

    const SceneDesc& desc_;
    SceneLoadResult& result_;
    ClassMatcher matcher_;
    std::string path_;  // of the object being checked
};

}  // namespace tv
