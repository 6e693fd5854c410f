/*
 * Turns the component registry into one JSON document. For each class it makes a new component,
 * reads the field defaults from it, and adds the operations with their argument kinds. A field's
 * entry joins its type, flags, default and, where it is limited, its range.
 */
#include "platform/scene/schema_dump.h"

#include <cmath>

#include "platform/scene/component_registry.h"
#include "platform/scene/field_codec.h"

namespace tv {

using nlohmann::json;

namespace {

// An unlimited end is left out; "text" is the limit as messages write it ("0..60", "> 0").
json rangeJson(const FieldRange& r) {
    json out = json::object();
    if (std::isfinite(r.min)) out["min"] = r.min;
    if (std::isfinite(r.max)) out["max"] = r.max;
    // The minimum itself is then excluded: "> 0" comes out as min 0 with minOpen true.
    if (r.minOpen) out["minOpen"] = true;
    out["text"] = r.describe();
    return out;
}

void addType(const FieldType& t, json& out) {
    out["type"] = fieldKindName(t.kind);
    out["array"] = t.array;
    if (t.kind == FieldKind::ComponentRef) {
        const ComponentClass* target = ComponentRegistry::instance().find(t.componentType);
        // A null class means that the registry does not know the referenced type.
        out["class"] = target ? json(target->name) : json(nullptr);
    }
}

json fieldJson(const FieldInfo& f, const Component* fresh) {
    json out = {{"name", f.name}};
    addType(f.type, out);
    // Shared fields are the ones scene files cannot set.
    out["shared"] = !f.settable();
    out["required"] = f.required;
    out["default"] = fresh ? dumpField(f, *fresh) : json(nullptr);
    if (f.range.limited()) out["range"] = rangeJson(f.range);
    return out;
}

}  // namespace

json schemaJson(const ComponentRegistry& registry) {
    json classes = json::array();
    for (const ComponentClass* cls : registry.all()) {
        // Has to outlive the field loop, which reads each default from it; a class without a
        // create function gets null defaults.
        const std::unique_ptr<Component> fresh = cls->create ? cls->create() : nullptr;
        json fields = json::array(), ops = json::array();
        for (const FieldInfo& f : cls->fields) fields.push_back(fieldJson(f, fresh.get()));
        for (const OpInfo& o : cls->ops) ops.push_back({{"name", o.name}, {"arg", argKindName(o.arg)}});
        classes.push_back({{"name", cls->name}, {"fields", std::move(fields)}, {"ops", std::move(ops)}});
    }
    return {{"classes", std::move(classes)}};
}

}  // namespace tv
