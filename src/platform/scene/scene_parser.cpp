/*
 * Reads a scene document key by key into a SceneDesc in one recursive descent that ends at the
 * first fault. Templates come first and are moved into their library; then the roots are read, and
 * objects that name a parent are set aside until the whole list is known. path_ follows the
 * recursion and gives each message its object path. Order numbers and the path index are made
 * last, because the index points at descriptions that must no longer move. Field values stay in
 * the JSON and are referred to by address, so the JSON must not be changed while the descriptions
 * are in use.
 */
#include "platform/scene/scene_parser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "platform/scene/component_registry.h"
#include "platform/scene/field_codec.h"
#include "platform/scene/load_fault.h"

namespace tv {

using nlohmann::json;

namespace {

// Text for messages; parseObject tests the keys in a condition of its own, so a new key has to be
// added in both places.
constexpr const char* kObjectKeys = "name, tag, active, position, rotation, scale, components, children";

// Finite doubles beyond the float range pass the field codecs' checks, but converting them
// to float is undefined; refuse them here.
bool fitsFloat(const json& j) {
    // Integers need no test: the largest 64-bit one, about 1.8e19, is far below the float limit of
    // about 3.4e38. A value such as 1e39 is a valid double and is refused here.
    if (j.is_number_float()) return std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
    if (j.is_array() || j.is_object()) {
        // Iterating a JSON object yields its values, so numbers inside points and binding calls
        // are reached as well.
        for (const json& e : j) {
            if (!fitsFloat(e)) return false;
        }
    }
    return true;
}

// Returns an empty text for a good vector. A complaint about the shape wins over one about the
// range.
std::string checkVector(const json& j) {
    std::string e = detail::checkVec(j, 3, 3);
    if (e.empty() && !fitsFloat(j)) e = "number beyond the float range";
    return e;
}

// '/' separates the names in a path: an object called "a/b" could not be told from a child "b" of
// "a".
bool validName(const json& j) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    return !s.empty() && s.find('/') == std::string::npos;
}

// For entries that parseObject has accepted: the result of find is used unchecked. The reference
// leads into the JSON, so the string_view sets of names stay valid while the descriptions
// themselves are moved about.
const std::string& nameOf(const json& j) { return j.find("name")->get_ref<const std::string&>(); }

std::string fieldNames(const ComponentClass& cls) {
    std::string names;
    for (const FieldInfo& f : cls.fields) {
        if (!f.settable()) continue;
        names += names.empty() ? f.name : ", " + f.name;
    }
    return names.empty() ? "none" : names;
}

// Numbers a tree depth first, parent before children, and returns the next free number. For A with
// children B and C, starting at 0, A gets 0, B 1 and C 2, and 3 is returned. `library` is null for
// objects of the scene itself.
uint32_t numberTree(ObjectDesc& d, uint32_t next, const TemplateLibrary* library) {
    d.order = next++;
    d.library = library;
    for (ObjectDesc& c : d.children) next = numberTree(c, next, library);
    return next;
}

// Adds what lies below `d`, not `d` itself, which the caller enters. A child's subtree is indexed
// before its path is moved into the map, since the recursion still needs that text.
void indexTree(const ObjectDesc& d, const std::string& path, PathIndex& byPath) {
    for (const ObjectDesc& c : d.children) {
        std::string p = path + "/" + c.name;
        indexTree(c, p, byPath);
        byPath.emplace(std::move(p), &c);
    }
}

}  // namespace

bool SceneParser::failAt(std::string objectPath, std::string field, std::string message) {
    return refuse(result_, std::move(objectPath), std::move(field), std::move(message));
}

bool SceneParser::parse(json& document, SceneDesc& out) {
    // A fault leaves path_ at the place where parsing stopped, so each run has to start by
    // clearing it.
    path_.clear();
    if (!document.is_object()) {
        return fail("", "a scene file holds one JSON object {\"scene\": name, \"objects\": [...], \"templates\": [...]}");
    }
    // "include" counts as unknown here, so includes have to be resolved and the key removed before
    // parse is called.
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "scene" && it.key() != "objects" && it.key() != "templates")
            return fail(it.key(), "unknown top-level key; expected scene, objects or templates");
    }
    // A required name tells a scene file apart from other JSON handed to the loader by mistake.
    const auto scene = document.find("scene");
    if (scene == document.end() || !scene->is_string() || scene->get_ref<const std::string&>().empty())
        return fail("scene", "'scene' must name the scene (a non-empty text); is this a scene file?");
    out.name = scene->get<std::string>();

    // Templates first: they move out of the document, since clones need them after loading.
    if (auto t = document.find("templates"); t != document.end()) {
        // Moved before it is parsed, so the field addresses taken below lead into the library's
        // JSON and not into the document.
        out.templates->source = std::move(*t);
        if (!parseTemplates(out.templates->source, *out.templates)) return false;
    }
    // Both lists may be absent; a file with nothing but its scene name gives an empty description.
    if (auto o = document.find("objects"); o != document.end()) {
        if (!parseRoots(*o, out)) return false;
    }
    out.objectCount = 0;
    // A guess of four objects per root to save rehashing; nothing depends on it.
    out.byPath.reserve(out.roots.size() * 4);
    // Runs after parented objects are in their final places, so they are numbered and indexed
    // there. The count carries on from root to root: trees of 3 and 2 objects get 0-2 and 3-4, and
    // objectCount ends as 5. out.roots must not grow after this, as byPath holds addresses of its
    // elements.
    for (ObjectDesc& r : out.roots) {
        out.objectCount = numberTree(r, out.objectCount, nullptr);
        indexTree(r, r.name, out.byPath);
        out.byPath.emplace(r.name, &r);
    }
    return true;
}

bool SceneParser::parseTemplates(json& list, TemplateLibrary& library) {
    if (!list.is_array()) return fail("templates", "expected an array of template objects");
    library.entries.reserve(list.size());
    std::unordered_set<std::string_view> names;
    // parseObject puts a '/' after a non-empty path_, so a template "Car" is reported as
    // "templates/Car".
    path_ = "templates";
    for (size_t i = 0; i < list.size(); ++i) {
        TemplateLibrary::Entry e;
        if (!parseObject(list[i], Place::TemplateRoot, "templates", i, 1, e.root, nullptr)) return false;
        if (!names.insert(nameOf(list[i])).second)
            return failAt("templates/" + e.root.name, "name", "two templates are named '" + e.root.name + "'");
        e.name = e.root.name;
        library.entries.push_back(std::move(e));
    }
    // parseRoots counts on an empty path_; otherwise the roots would be reported below
    // "templates".
    path_.clear();
    // Numbered once the entries no longer move: roots point back at their library.
    for (TemplateLibrary::Entry& e : library.entries) numberTree(e.root, 0, &library);
    return true;
}

bool SceneParser::parseRoots(const json& list, SceneDesc& out) {
    if (!list.is_array()) return fail("objects", "expected an array of objects");
    std::vector<ParentPlacer::Parented> parented;
    std::unordered_set<std::string_view> names;
    out.roots.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        ObjectDesc d;
        std::string parentPath;
        if (!parseObject(list[i], Place::SceneRoot, "objects", i, 1, d, &parentPath)) return false;
        // An object with a parent is no sibling of the roots, so its name is not compared with
        // theirs. It waits with its whole subtree, which lets its parent stand later in the list.
        if (!parentPath.empty()) {
            parented.push_back({std::move(d), std::move(parentPath)});
            continue;
        }
        if (!names.insert(nameOf(list[i])).second)
            return failAt(d.name, "name", "two root objects are named '" + d.name + "'; paths must name one object");
        out.roots.push_back(std::move(d));
    }
    return ParentPlacer(result_).place(parented, out.roots);
}

// `depth` is 1 for roots and templates. `parentPath` is written only for Place::SceneRoot, so the
// other callers pass null; it stays empty when no parent is named.
bool SceneParser::parseObject(const json& j, Place place, const char* list, size_t index, uint32_t depth,
                              ObjectDesc& out, std::string* parentPath) {
    const size_t parentEnd = path_.size();
    // Without a name the entry is named by its place in the list, under the parent.
    auto failEntry = [&](const std::string& message) {
        // path_ does not hold this entry's name yet, so for a child it is still the parent's path:
        // the third bad child of "Car" is reported as object "Car", field "children[2]". For a
        // template it would be the bare word "templates", so it is left out.
        return failAt(place == Place::Child ? path_ : std::string(),
                      std::string(list) + "[" + std::to_string(index) + "]", message);
    };
    if (!j.is_object()) return failEntry("expected an object {\"name\": ..., ...}");
    const auto name = j.find("name");
    if (name == j.end() || !validName(*name)) return failEntry("'name' must be a non-empty text without '/'");
    out.name = name->get<std::string>();
    // "." in a reference means a template's own root.
    if (out.name == ".") return failEntry("the name '.' is kept for references to a template's root");

    if (place == Place::SceneRoot) {
        if (auto p = j.find("parent"); p != j.end()) {
            if (!p->is_string() || p->get_ref<const std::string&>().empty() ||
                p->get_ref<const std::string&>().front() == '.')
                return failAt(out.name, "parent", "'parent' must be a path from the scene root");
            *parentPath = p->get<std::string>();
            // Messages show the object where it will stand: "Lamp" with parent "City/Roads"
            // becomes "City/Roads/Lamp".
            path_ = *parentPath;
        }
    }
    if (place == Place::Child || !path_.empty()) path_ += '/';
    path_ += out.name;

    // Checked once path_ includes the name, so that a misspelt key is reported with its object.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "name" || k == "tag" || k == "active" || k == "position" || k == "rotation" || k == "scale" ||
            k == "components" || k == "children")
            continue;
        if (k == "parent") {
            if (place == Place::SceneRoot) continue;
            return fail(k, "only objects at the top of \"objects\" may name a parent");
        }
        return fail(k, std::string("unknown object key; expected ") + kObjectKeys +
                           (place == Place::SceneRoot ? ", parent" : ""));
    }
    if (auto t = j.find("tag"); t != j.end()) {
        if (!t->is_string() || t->get_ref<const std::string&>().empty()) return fail("tag", "expected a non-empty text");
        out.tag = t->get<std::string>();
    }
    if (auto a = j.find("active"); a != j.end()) {
        if (!a->is_boolean()) return fail("active", "expected true or false");
        out.active = a->get<bool>();
    }
    if (!parseTransform(j, out)) return false;
    if (auto c = j.find("components"); c != j.end()) {
        if (!parseComponents(*c, out)) return false;
    }
    if (auto c = j.find("children"); c != j.end()) {
        if (!parseChildren(*c, depth, out)) return false;
    }
    // A placed root's path began with its parent's; the next root starts from the top.
    path_.resize(place == Place::SceneRoot ? 0 : parentEnd);
    return true;
}

bool SceneParser::parseTransform(const json& j, ObjectDesc& out) {
    for (const char* key : {"position", "rotation", "scale"}) {
        const auto v = j.find(key);
        if (v == j.end()) continue;
        const std::string e = checkVector(*v);
        if (!e.empty()) return fail(key, e);
        const Vec3 value = detail::parseVec3(*v);
        // The three keys are told apart by first letter, which works while no two begin alike. A
        // key that is absent leaves the description's default in place.
        if (key[0] == 'p') out.position = value;
        else if (key[0] == 'r') out.rotation = quatFromEuler(value);
        else out.scale = value;
    }
    return true;
}

bool SceneParser::parseComponents(const json& list, ObjectDesc& out) {
    if (!list.is_array()) return fail("components", "expected an array of components");
    // Sized at once, so each component is filled in place; an empty list is accepted.
    out.components.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (!parseComponent(list[i], i, out.components[i])) return false;
    }
    return true;
}

bool SceneParser::parseComponent(const json& j, size_t index, ComponentDesc& out) {
    // Names the component by position until its class is known; later faults use the class name
    // instead. As a lambda, the text is made only when something is wrong.
    const auto label = [index] { return "components[" + std::to_string(index) + "]"; };
    if (!j.is_object()) return fail(label(), "expected {\"type\": ClassName, \"fields\": {...}}");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
            return fail(label(), "unknown component key '" + it.key() + "'; expected type, enabled, fields");
    }
    const auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return fail(label(), "'type' must name a component class");
    out.cls = ComponentRegistry::instance().find(type->get_ref<const std::string&>());
    if (!out.cls) return fail(label(), "unknown component class '" + type->get<std::string>() + "'");
    if (auto e = j.find("enabled"); e != j.end()) {
        if (!e->is_boolean()) return fail(out.cls->name + ".enabled", "expected true or false");
        out.enabled = e->get<bool>();
    }
    if (auto f = j.find("fields"); f != j.end()) {
        if (!parseFields(*f, out)) return false;
    }
    // Done even when "fields" is absent, as a class with required fields must be refused then too.
    return checkRequired(j, *out.cls);
}

bool SceneParser::checkRequired(const json& component, const ComponentClass& cls) {
    const auto fields = component.find("fields");
    for (const FieldInfo& f : cls.fields) {
        if (!f.required) continue;
        // An explicit null counts as not set. contains has to come first: reading a missing key of
        // a const JSON object with [] is undefined.
        const bool set = fields != component.end() && fields->contains(f.name) && !(*fields)[f.name].is_null();
        if (!set) return fail(cls.name + "." + f.name, "must be set: " + cls.name + " cannot work without it");
    }
    return true;
}

bool SceneParser::parseFields(const json& fields, ComponentDesc& out) {
    const ComponentClass& cls = *out.cls;
    if (!fields.is_object()) return fail(cls.name, "'fields' must be an object {fieldName: value}");
    out.fields.reserve(fields.size());
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& name = it.key();
        const FieldInfo* info = cls.field(name);
        if (!info)
            return fail(cls.name + "." + name, cls.name + " has no field '" + name + "' (its fields: " + fieldNames(cls) + ")");
        // Kept apart from the unknown name above, because the field does exist; fieldNames leaves
        // such fields out of its list.
        if (!info->settable())
            return fail(cls.name + "." + name, "a shared field (one per run); scene files cannot set it");
        std::string e = checkField(*info, it.value());
        // Covers numbers nested in the value too, including the "arg" of a binding call, which
        // SceneRefChecker later converts to float without testing the range again.
        if (e.empty() && !fitsFloat(it.value()))
            e = "number beyond the float range (the field is " + info->type.describe() + ")";
        if (!e.empty()) return fail(cls.name + "." + name, e);
        out.fields.push_back({info, &it.value()});
    }
    return true;
}

bool SceneParser::parseChildren(const json& list, uint32_t depth, ObjectDesc& out) {
    if (!list.is_array()) return fail("children", "expected an array of objects");
    // Tested before the depth, so an object on the deepest level may still carry an empty list.
    if (list.empty()) return true;
    if (depth + 1 > kMaxObjectDepth)
        return fail("children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    // Sized before parsing, so that `c` stays a valid reference while deeper levels are read.
    out.children.resize(list.size());
    std::unordered_set<std::string_view> names;
    names.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        ObjectDesc& c = out.children[i];
        if (!parseObject(list[i], Place::Child, "children", i, depth + 1, c, nullptr)) return false;
        // parseObject has cut path_ back to this object by now, so the child's name is added again
        // for the message.
        if (!names.insert(nameOf(list[i])).second)
            return failAt(path_ + "/" + c.name, "name",
                          "two children of '" + path_ + "' are named '" + c.name + "'; paths must name one object");
        // Heights build up from the bottom: each child is complete here, and the object ends one
        // above its tallest child.
        out.height = std::max(out.height, c.height + 1);
    }
    return true;
}

}  // namespace tv
