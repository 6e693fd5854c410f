/*
 * Checks a finished scene description by walking its root objects, then its templates, each depth
 * first, and running the requirement functions of every component's class. Each function gets a
 * ComponentFacts, which answers from the description: the object's name, a field's number, or how
 * many components on the object or its children match a test. The first non-empty fault text ends
 * the walk.
 */
#include "platform/scene/scene_requirements.h"

#include "platform/scene/component_schema.h"
#include "platform/scene/load_fault.h"

namespace tv {

const std::string& ComponentFacts::objectName() const { return object_.name; }

double ComponentFacts::number(std::string_view field) const {
    for (const FieldDesc& f : component_.fields) {
        // A value written in the scene wins; one that is not a number is passed over and the class
        // default answers instead.
        if (f.info->name == field && f.value->is_number()) return f.value->get<double>();
    }
    const FieldInfo* info = component_.cls->field(field);
    // Unknown, shared and array fields read as 0, which the caller cannot tell from a real 0.
    if (!info || !info->settable() || info->type.array) return 0;
    // The class's own default; a detached instance is made only for the few checks that ask.
    const std::unique_ptr<Component> probe = component_.cls->create();
    const void* v = info->address(*probe);
    if (info->type.kind == FieldKind::Float) return *static_cast<const float*>(v);
    if (info->type.kind == FieldKind::Int) return info->type.getInt ? info->type.getInt(v) : *static_cast<const int*>(v);
    return 0;
}

size_t ComponentFacts::count(bool children, bool (*isA)(const ComponentClass&)) const {
    const auto on = [isA](const ObjectDesc& o) {
        size_t n = 0;
        for (const ComponentDesc& c : o.components) n += isA(*c.cls) ? 1 : 0;
        return n;
    };
    if (!children) return on(object_);
    size_t n = 0;
    // Direct children only, without the object itself: two children with two matches each give 4.
    for (const ObjectDesc& c : object_.children) n += on(c);
    return n;
}

namespace {

bool checkTree(const ObjectDesc& o, const std::string& path, SceneLoadResult& result) {
    for (const ComponentDesc& c : o.components) {
        for (Requirement need : c.cls->requirements) {
            const std::string fault = need(ComponentFacts(o, c));
            if (!fault.empty()) return refuse(result, path, c.cls->name, fault);
        }
    }
    for (const ObjectDesc& child : o.children) {
        if (!checkTree(child, path + "/" + child.name, result)) return false;
    }
    return true;
}

}  // namespace

bool checkRequirements(const SceneDesc& desc, SceneLoadResult& result) {
    for (const ObjectDesc& r : desc.roots) {
        if (!checkTree(r, r.name, result)) return false;
    }
    for (const TemplateLibrary::Entry& e : desc.templates->entries) {
        if (!checkTree(e.root, "templates/" + e.name, result)) return false;
    }
    return true;
}

}  // namespace tv
