#pragma once
// The parsed and fully checked description of a scene file. Building from it cannot fail, so
// a file is either rejected whole or built whole.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/math.h"
#include "platform/scene/field_types.h"

namespace tv {

struct ComponentClass;
struct FieldInfo;
class TemplateLibrary;

struct FieldDesc {
    const FieldInfo* info = nullptr;
    /// Points into the parsed document, which outlives the description.
    const nlohmann::json* value = nullptr;
};

struct ComponentDesc {
    const ComponentClass* cls = nullptr;
    bool enabled = true;
    std::vector<FieldDesc> fields;
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    /// Depth-first position within its scene or template; the builder keeps its objects by it.
    uint32_t order = 0;
    /// Levels of objects in this subtree, 1 for a leaf.
    uint32_t height = 1;
    /// Set in templates: where their own template references are looked up.
    const TemplateLibrary* library = nullptr;

    const ObjectDesc* child(std::string_view name) const;
    /// A descendant by a relative path "a/b"; an empty path is this object.
    const ObjectDesc* descendant(std::string_view path) const;
    ObjectDesc* descendant(std::string_view path) {
        return const_cast<ObjectDesc*>(static_cast<const ObjectDesc*>(this)->descendant(path));
    }
    /// Objects in this subtree, this one included.
    uint32_t count() const;
};

/// The templates of one file. Templates handed to components share ownership of it, so it
/// stays while anything can still clone from it; the rest of the file goes after loading.
class TemplateLibrary : public std::enable_shared_from_this<TemplateLibrary> {
public:
    struct Entry {
        std::string name;
        ObjectDesc root;
    };

    /// The file's "templates" array; template field values point into it.
    nlohmann::json source;
    std::vector<Entry> entries;

    const Entry* find(std::string_view name) const;
    /// An empty template when the name is unknown.
    Template get(std::string_view name) const;
};

/// Paths to objects; looked up by string_view, so a lookup allocates nothing.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using PathIndex = std::unordered_map<std::string, const ObjectDesc*, PathHash, std::equal_to<>>;

struct SceneDesc {
    std::string name;
    std::vector<ObjectDesc> roots;
    std::shared_ptr<TemplateLibrary> templates = std::make_shared<TemplateLibrary>();
    /// Scene objects by path from the scene root.
    PathIndex byPath;
    uint32_t objectCount = 0;
};

}  // namespace tv
