#include "platform/scene/scene_parser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"

namespace tv {

using nlohmann::json;

namespace {

constexpr const char* kObjectKeys = "name, tag, active, position, rotation, scale, components, children";

// Finite doubles beyond the float range pass the field codecs' checks, but converting them
// to float is undefined; refuse them here.
bool fitsFloat(const json& j) {
    if (j.is_number_float()) return std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
    if (j.is_array() || j.is_object()) {
        for (const json& e : j) {
            if (!fitsFloat(e)) return false;
        }
    }
    return true;
}

std::string checkVector(const json& j) {
    std::string e = detail::checkVec(j, 3, 3);
    if (e.empty() && !fitsFloat(j)) e = "number beyond the float range";
    return e;
}

bool validName(const json& j) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    return !s.empty() && s.find('/') == std::string::npos;
}

const std::string& nameOf(const json& j) { return j.find("name")->get_ref<const std::string&>(); }

// Paths may start with '/' as Scene::findPath allows.
std::string_view fromRoot(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

std::string_view firstPart(std::string_view path) { return path.substr(0, path.find('/')); }

std::string joinPath(const std::string& prefix, const std::string& name) {
    return prefix.empty() ? name : prefix + "/" + name;
}

std::string fieldNames(const ComponentClass& cls) {
    std::string names;
    for (const FieldInfo& f : cls.fields) {
        if (!f.codec.assign) continue;
        names += names.empty() ? f.name : ", " + f.name;
    }
    return names.empty() ? "none" : names;
}

uint32_t numberTree(ObjectDesc& d, uint32_t next, const TemplateLibrary* library) {
    d.order = next++;
    d.library = library;
    for (ObjectDesc& c : d.children) next = numberTree(c, next, library);
    return next;
}

void indexTree(const ObjectDesc& d, const std::string& path,
               std::unordered_map<std::string, const ObjectDesc*>& byPath) {
    for (const ObjectDesc& c : d.children) {
        std::string p = path + "/" + c.name;
        indexTree(c, p, byPath);
        byPath.emplace(std::move(p), &c);
    }
}

}  // namespace

bool SceneParser::fail(std::string objectPath, std::string field, std::string message) {
    result_.ok = false;
    result_.objectPath = std::move(objectPath);
    result_.field = std::move(field);
    result_.message = std::move(message);
    return false;
}

bool SceneParser::parse(json& document, SceneDesc& out) {
    if (!document.is_object()) {
        return fail("", "", "a scene file holds one JSON object {\"scene\": name, \"objects\": [...], \"templates\": [...]}");
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "scene" && it.key() != "objects" && it.key() != "templates")
            return fail("", it.key(), "unknown top-level key; expected scene, objects or templates");
    }
    // A required name tells a scene file apart from other JSON handed to the loader by mistake.
    const auto scene = document.find("scene");
    if (scene == document.end() || !scene->is_string() || scene->get_ref<const std::string&>().empty())
        return fail("", "scene", "'scene' must name the scene (a non-empty text); is this a scene file?");
    out.name = scene->get<std::string>();

    // Templates first: they move out of the document, since clones need them after loading.
    if (auto t = document.find("templates"); t != document.end()) {
        out.templates->source = std::move(*t);
        if (!parseTemplates(out.templates->source, *out.templates)) return false;
    }
    if (auto o = document.find("objects"); o != document.end()) {
        if (!parseRoots(*o, out)) return false;
    }
    out.objectCount = 0;
    for (ObjectDesc& r : out.roots) {
        out.objectCount = numberTree(r, out.objectCount, nullptr);
        indexTree(r, r.name, out.byPath);
        out.byPath.emplace(r.name, &r);
    }
    return true;
}

bool SceneParser::parseTemplates(json& list, TemplateLibrary& library) {
    if (!list.is_array()) return fail("", "templates", "expected an array of template objects");
    library.entries.reserve(list.size());
    std::unordered_set<std::string_view> names;
    for (size_t i = 0; i < list.size(); ++i) {
        TemplateLibrary::Entry e;
        if (!parseObject(list[i], "templates", "templates[" + std::to_string(i) + "]", Place::TemplateRoot, 1,
                         e.root, nullptr))
            return false;
        if (!names.insert(nameOf(list[i])).second)
            return fail("templates/" + e.root.name, "name", "two templates are named '" + e.root.name + "'");
        e.name = e.root.name;
        library.entries.push_back(std::move(e));
    }
    // Numbered once the entries no longer move: roots point back at their library.
    for (TemplateLibrary::Entry& e : library.entries) numberTree(e.root, 0, &library);
    return true;
}

bool SceneParser::parseRoots(const json& list, SceneDesc& out) {
    if (!list.is_array()) return fail("", "objects", "expected an array of objects");
    std::vector<Parented> parented;
    std::unordered_set<std::string_view> names;
    out.roots.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        ObjectDesc d;
        std::string parentPath;
        if (!parseObject(list[i], "", "objects[" + std::to_string(i) + "]", Place::SceneRoot, 1, d, &parentPath))
            return false;
        if (!parentPath.empty()) {
            parented.push_back({std::move(d), std::move(parentPath)});
            continue;
        }
        if (!names.insert(nameOf(list[i])).second)
            return fail(d.name, "name", "two root objects are named '" + d.name + "'; paths must name one object");
        out.roots.push_back(std::move(d));
    }
    return placeParented(parented, out);
}

bool SceneParser::parseObject(const json& j, const std::string& prefix, const std::string& label, Place place,
                              uint32_t depth, ObjectDesc& out, std::string* parentPath) {
    const std::string where = place == Place::Child ? prefix : std::string();
    if (!j.is_object()) return fail(where, label, "expected an object {\"name\": ..., ...}");
    const auto name = j.find("name");
    if (name == j.end() || !validName(*name)) return fail(where, label, "'name' must be a non-empty text without '/'");
    out.name = name->get<std::string>();
    // "." in a reference means a template's own root.
    if (out.name == ".") return fail(where, label, "the name '.' is kept for references to a template's root");

    std::string prefixForPath = prefix;
    if (place == Place::SceneRoot) {
        if (auto p = j.find("parent"); p != j.end()) {
            if (!p->is_string() || p->get_ref<const std::string&>().empty() ||
                p->get_ref<const std::string&>().front() == '.')
                return fail(out.name, "parent", "'parent' must be a path from the scene root");
            *parentPath = p->get<std::string>();
            prefixForPath = *parentPath;
        }
    }
    const std::string path = joinPath(prefixForPath, out.name);

    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "name" || k == "tag" || k == "active" || k == "position" || k == "rotation" || k == "scale" ||
            k == "components" || k == "children")
            continue;
        if (k == "parent") {
            if (place == Place::SceneRoot) continue;
            return fail(path, k, "only objects at the top of \"objects\" may name a parent");
        }
        return fail(path, k, std::string("unknown object key; expected ") + kObjectKeys +
                                 (place == Place::SceneRoot ? ", parent" : ""));
    }
    if (auto t = j.find("tag"); t != j.end()) {
        if (!t->is_string() || t->get_ref<const std::string&>().empty())
            return fail(path, "tag", "expected a non-empty text");
        out.tag = t->get<std::string>();
    }
    if (auto a = j.find("active"); a != j.end()) {
        if (!a->is_boolean()) return fail(path, "active", "expected true or false");
        out.active = a->get<bool>();
    }
    if (!parseTransform(j, path, out)) return false;
    if (auto c = j.find("components"); c != j.end()) {
        if (!parseComponents(*c, path, out)) return false;
    }
    if (auto c = j.find("children"); c != j.end()) {
        if (!parseChildren(*c, path, depth, out)) return false;
    }
    return true;
}

bool SceneParser::parseTransform(const json& j, const std::string& path, ObjectDesc& out) {
    for (const char* key : {"position", "rotation", "scale"}) {
        const auto v = j.find(key);
        if (v == j.end()) continue;
        const std::string e = checkVector(*v);
        if (!e.empty()) return fail(path, key, e);
        const Vec3 value = detail::parseVec3(*v);
        if (key[0] == 'p') out.position = value;
        else if (key[0] == 'r') out.rotation = quatFromEuler(value);
        else out.scale = value;
    }
    return true;
}

bool SceneParser::parseComponents(const json& list, const std::string& path, ObjectDesc& out) {
    if (!list.is_array()) return fail(path, "components", "expected an array of components");
    out.components.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (!parseComponent(list[i], path, "components[" + std::to_string(i) + "]", out.components[i])) return false;
    }
    return true;
}

bool SceneParser::parseComponent(const json& j, const std::string& path, const std::string& label,
                                 ComponentDesc& out) {
    if (!j.is_object()) return fail(path, label, "expected {\"type\": ClassName, \"fields\": {...}}");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
            return fail(path, label, "unknown component key '" + it.key() + "'; expected type, enabled, fields");
    }
    const auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return fail(path, label, "'type' must name a component class");
    out.cls = ComponentRegistry::instance().find(type->get_ref<const std::string&>());
    if (!out.cls) return fail(path, label, "unknown component class '" + type->get<std::string>() + "'");
    if (auto e = j.find("enabled"); e != j.end()) {
        if (!e->is_boolean()) return fail(path, out.cls->name + ".enabled", "expected true or false");
        out.enabled = e->get<bool>();
    }
    if (auto f = j.find("fields"); f != j.end()) return parseFields(*f, path, out);
    return true;
}

bool SceneParser::parseFields(const json& fields, const std::string& path, ComponentDesc& out) {
    const ComponentClass& cls = *out.cls;
    if (!fields.is_object()) return fail(path, cls.name, "'fields' must be an object {fieldName: value}");
    out.fields.reserve(fields.size());
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string label = cls.name + "." + it.key();
        const FieldInfo* info = cls.field(it.key());
        if (!info) return fail(path, label, cls.name + " has no field '" + it.key() + "' (its fields: " + fieldNames(cls) + ")");
        if (!info->codec.assign) return fail(path, label, "a shared field (one per run); scene files cannot set it");
        std::string e = info->codec.check(it.value());
        if (e.empty() && !fitsFloat(it.value())) e = "number beyond the float range";
        if (!e.empty()) return fail(path, label, e + " (the field is " + info->type.describe() + ")");
        out.fields.push_back({info, &it.value()});
    }
    return true;
}

bool SceneParser::parseChildren(const json& list, const std::string& path, uint32_t depth, ObjectDesc& out) {
    if (!list.is_array()) return fail(path, "children", "expected an array of objects");
    if (list.empty()) return true;
    if (depth + 1 > kMaxObjectDepth)
        return fail(path, "children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    out.children.resize(list.size());
    std::unordered_set<std::string_view> names;
    for (size_t i = 0; i < list.size(); ++i) {
        ObjectDesc& c = out.children[i];
        if (!parseObject(list[i], path, "children[" + std::to_string(i) + "]", Place::Child, depth + 1, c, nullptr))
            return false;
        if (!names.insert(nameOf(list[i])).second)
            return fail(path + "/" + c.name, "name", "two children of '" + path + "' are named '" + c.name +
                                                         "'; paths must name one object");
        out.height = std::max(out.height, c.height + 1);
    }
    return true;
}

bool SceneParser::placeParented(std::vector<Parented>& pending, SceneDesc& out) {
    if (pending.empty()) return true;
    // Roots stay where they are while others go below them.
    std::unordered_map<std::string_view, ObjectDesc*> roots;
    for (ObjectDesc& r : out.roots) roots.emplace(r.name, &r);
    std::unordered_map<std::string, std::unordered_set<std::string>> childNames;
    std::vector<bool> placed(pending.size(), false);
    // A root may go under one that is itself placed later in the file: repeat until nothing moves.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < pending.size(); ++i) {
            if (placed[i]) continue;
            Parented& p = pending[i];
            const std::string_view path = fromRoot(p.parentPath);
            const auto root = roots.find(firstPart(path));
            if (root == roots.end()) continue;
            const size_t slash = path.find('/');
            auto* parent = const_cast<ObjectDesc*>(
                slash == std::string_view::npos ? root->second : root->second->descendant(path.substr(slash + 1)));
            if (!parent) continue;
            const std::string at = joinPath(p.parentPath, p.desc.name);
            const auto depth = static_cast<uint32_t>(std::count(path.begin(), path.end(), '/') + 1);
            if (depth + p.desc.height > kMaxObjectDepth)
                return fail(at, "parent", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            auto& names = childNames[std::string(path)];
            if (names.empty()) {
                for (const ObjectDesc& c : parent->children) names.insert(c.name);
            }
            if (!names.insert(p.desc.name).second)
                return fail(at, "name", "two children of '" + std::string(path) + "' are named '" + p.desc.name +
                                            "'; paths must name one object");
            parent->children.push_back(std::move(p.desc));
            placed[i] = true;
            moved = true;
        }
    }
    return reportUnplaced(pending, placed);
}

bool SceneParser::reportUnplaced(const std::vector<Parented>& pending, const std::vector<bool>& placed) {
    size_t first = 0;
    while (first < pending.size() && placed[first]) ++first;
    if (first == pending.size()) return true;
    // Follow "goes under" through the other unplaced roots by the first part of their parent
    // paths: coming back to one already seen is a cycle, which no placing order can untie.
    std::vector<size_t> chain{first};
    for (;;) {
        const std::string_view under = firstPart(fromRoot(pending[chain.back()].parentPath));
        size_t next = pending.size();
        for (size_t j = 0; j < pending.size(); ++j) {
            if (!placed[j] && pending[j].desc.name == under) {
                next = j;
                break;
            }
        }
        if (next == pending.size()) break;
        const auto seen = std::find(chain.begin(), chain.end(), next);
        if (seen != chain.end()) {
            std::string loop;
            for (auto it = seen; it != chain.end(); ++it) loop += pending[*it].desc.name + " -> ";
            loop += pending[next].desc.name;
            const Parented& p = pending[next];
            return fail(joinPath(p.parentPath, p.desc.name), "parent", "parents form a cycle: " + loop);
        }
        chain.push_back(next);
    }
    const Parented& p = pending[first];
    return fail(joinPath(p.parentPath, p.desc.name), "parent",
                "parent '" + p.parentPath + "' not found (a path from the scene root)");
}

}  // namespace tv
