/*
 * Walks the objects and templates of a finished SceneDesc and checks the references in their field
 * values against the description, without looking at a live scene. checkTree goes down the
 * children and keeps path_, while checkValue, checkOne and checkCall take a value apart until
 * resolve can look up a single path. These lower steps return an error text, empty for success,
 * and checkTree turns the first one into the refusal. SceneParser must have succeeded before: the
 * path index has to be filled, and texts are read here without testing their type.
 */
#include "platform/scene/scene_ref_checker.h"

#include <limits>

#include "platform/scene/component_registry.h"
#include "platform/scene/load_fault.h"

namespace tv {

using nlohmann::json;

namespace {

// "." and "./a" are local; a name that merely starts with a dot, such as ".a", is looked up from
// the scene root.
bool isLocal(std::string_view path) { return path == "." || path.starts_with("./"); }

// Compares for the exact class, so a component of a derived class does not count, unlike for
// component fields, where matcher_ decides.
const ComponentDesc* componentOf(const ObjectDesc& o, const ComponentClass* cls) {
    for (const ComponentDesc& c : o.components) {
        if (c.cls == cls) return &c;
    }
    return nullptr;
}

// The argument as Binding::invoke will see it. Numbers out of range would be cut or undefined
// on the way, so they do not fit any operation.
bool argFrom(const json& a, OpArg& out) {
    if (a.is_boolean()) out = a.get<bool>();
    else if (a.is_string()) out = a.get<std::string>();
    else if (a.is_number_integer()) {
        // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
        // become -1 and seem to fit. 2147483647 is accepted, 2147483648 is not.
        if (a.is_number_unsigned() ? a.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                   : (a.get<int64_t>() < std::numeric_limits<int>::min() ||
                                      a.get<int64_t>() > std::numeric_limits<int>::max()))
            return false;
        out = a.get<int>();
    } else if (a.is_number_float()) {
        out = a.get<float>();  // the parser refused values beyond the float range
    } else {
        // Null, arrays and objects cannot be arguments.
        return false;
    }
    return true;
}

}  // namespace

bool SceneRefChecker::check() {
    for (const ObjectDesc& r : desc_.roots) {
        // Set afresh for each tree, so nothing left from the one before gets into a message.
        path_ = r.name;
        if (!checkTree(r, nullptr)) return false;
    }
    for (const TemplateLibrary::Entry& e : desc_.templates->entries) {
        path_ = "templates/" + e.name;
        // The template's own root is passed along as the starting point for "./" paths; the null
        // given for scene roots makes resolve refuse them.
        if (!checkTree(e.root, &e.root)) return false;
    }
    return true;
}

bool SceneRefChecker::checkTree(const ObjectDesc& o, const ObjectDesc* templateRoot) {
    for (const ComponentDesc& c : o.components) {
        for (const FieldDesc& f : c.fields) {
            std::string e = checkValue(f.info->type, *f.value, templateRoot);
            if (!e.empty()) return refuse(result_, path_, c.cls->name + "." + f.info->name, std::move(e));
        }
    }
    const size_t end = path_.size();
    for (const ObjectDesc& child : o.children) {
        path_ += '/';
        path_ += child.name;
        if (!checkTree(child, templateRoot)) return false;
        // Cuts the path back so that the next sibling is appended to the parent's path and not to
        // this child's.
        path_.resize(end);
    }
    return true;
}

std::string SceneRefChecker::checkValue(const FieldType& type, const json& v, const ObjectDesc* templateRoot) {
    if (!type.array) return checkOne(type, v, templateRoot);
    // A null has size 0 in nlohmann::json, so it passes as an array without elements. Faults
    // collect their place on the way up, as in "element 2: call 0: ...".
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string e = checkOne(type, v[i], templateRoot);
        if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
    }
    return "";
}

std::string SceneRefChecker::checkOne(const FieldType& type, const json& v, const ObjectDesc* templateRoot) {
    std::string error;
    switch (type.kind) {
        case FieldKind::Object:
            // Only the error matters here; an object field asks nothing of its target beyond being
            // there.
            if (!v.is_null()) resolve(v.get_ref<const std::string&>(), templateRoot, error);
            return error;
        case FieldKind::ComponentRef: {
            if (v.is_null()) return "";
            const std::string& path = v.get_ref<const std::string&>();
            const ObjectDesc* target = resolve(path, templateRoot, error);
            if (!target) return error;
            // One fitting component is enough, wherever it stands in the list.
            for (const ComponentDesc& c : target->components) {
                if (matcher_.accepts(type, *c.cls)) return "";
            }
            // The class may be missing from the registry; the message then falls back on the field
            // type's own description.
            const ComponentClass* wanted = ComponentRegistry::instance().find(type.componentType);
            return "object '" + path + "' has no " + (wanted ? wanted->name : type.describe()) + " component";
        }
        case FieldKind::Template:
            if (v.is_null() || desc_.templates->find(v.get_ref<const std::string&>())) return "";
            return "unknown template '" + v.get<std::string>() + "'";
        case FieldKind::Binding:
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string e = checkCall(v[i], templateRoot);
                if (!e.empty()) return "call " + std::to_string(i) + ": " + e;
            }
            return "";
        // The remaining kinds hold no references.
        default:
            return "";
    }
}

std::string SceneRefChecker::checkCall(const json& call, const ObjectDesc* templateRoot) {
    // The codec checked the shape: target, component and op are non-empty texts.
    std::string error;
    const std::string& targetPath = call["target"].get_ref<const std::string&>();
    const ObjectDesc* target = resolve(targetPath, templateRoot, error);
    if (!target) return error;
    const std::string& className = call["component"].get_ref<const std::string&>();
    const ComponentClass* cls = ComponentRegistry::instance().find(className);
    if (!cls) return "unknown component class '" + className + "'";
    // The object must carry the named class itself, even if a class derived from it is present.
    if (!componentOf(*target, cls)) return "object '" + targetPath + "' has no " + className + " component";
    const std::string& opName = call["op"].get_ref<const std::string&>();
    const OpInfo* op = cls->op(opName);
    if (!op) return className + " has no operation '" + opName + "'";
    const std::string full = className + "." + opName;
    // "dynamic": false means the same as leaving the key out.
    const bool dynamic = call.contains("dynamic") && call["dynamic"].get<bool>();
    const bool hasArg = call.contains("arg");
    if (dynamic) {
        if (op->arg == ArgKind::None) return full + " takes no argument, so it cannot be dynamic";
        if (hasArg) return "give either 'arg' or 'dynamic', not both: the caller's value replaces 'arg'";
        return "";
    }
    // From here on the call is not dynamic, so "arg" must be present exactly when the operation
    // takes one.
    if (op->arg == ArgKind::None) return hasArg ? full + " takes no argument" : "";
    if (!hasArg) return full + " needs an argument (" + argKindName(op->arg) + ")";
    OpArg arg, converted;
    // argFrom goes first, so 3000000000 is refused as too large for an int before any conversion
    // to the operation's kind is tried.
    if (!argFrom(call["arg"], arg) || !convertArg(arg, op->arg, converted))
        return "'arg' does not fit " + full + ", which takes " + argKindName(op->arg);
    return "";
}

// Returns null exactly when it has written `error`, apart from the local lookup, whose message is
// added from a null result; callers may rely on either.
const ObjectDesc* SceneRefChecker::resolve(std::string_view path, const ObjectDesc* templateRoot,
                                           std::string& error) const {
    if (isLocal(path)) {
        if (!templateRoot) {
            error = "'" + std::string(path) + "': paths starting with './' belong inside templates";
            return nullptr;
        }
        // The length test turns "." and "./" into an empty path, while "./a/b" becomes "a/b".
        // Without it, substr(2) would throw on ".", which has one character.
        const ObjectDesc* d = templateRoot->descendant(path.size() > 2 ? path.substr(2) : std::string_view());
        if (!d) error = "no object at '" + std::string(path) + "' in template '" + templateRoot->name + "'";
        return d;
    }
    // One leading slash is dropped, so "/Car" and "Car" are the same. The rest must match an index
    // key exactly: "Car/" or an empty path finds nothing. Templates are not in this index, so a
    // path without "./" inside a template leads to the scene's objects.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto it = desc_.byPath.find(path);
    if (it == desc_.byPath.end()) {
        error = "no object at '" + std::string(path) + "' (a path from the scene root)";
        return nullptr;
    }
    return it->second;
}

}  // namespace tv
