#include "platform/scene/schema_dump.h"

#include "platform/scene/component_registry.h"

namespace tv {

using nlohmann::json;

namespace {

// The field's limits, once the registry keeps them: {"min", "max", "minOpen"} with an open end
// left out. Until then no field has any, and the key stays absent.
json rangeJson(const FieldInfo&) { return nullptr; }

void addType(const FieldType& t, json& out) {
    out["type"] = fieldKindName(t.kind);
    out["array"] = t.array;
    if (t.kind == FieldKind::ComponentRef) {
        const ComponentClass* target = ComponentRegistry::instance().find(t.componentType);
        out["class"] = target ? json(target->name) : json(nullptr);
    }
}

json fieldJson(const FieldInfo& f, const Component* fresh) {
    json out = {{"name", f.name}};
    addType(f.type, out);
    // Shared fields are the ones scene files cannot set.
    const bool shared = !f.codec.assign;
    out["shared"] = shared;
    out["required"] = f.required;
    out["default"] = f.codec.dump && fresh ? f.codec.dump(*fresh) : json(nullptr);
    if (json range = rangeJson(f); !range.is_null()) out["range"] = std::move(range);
    return out;
}

}  // namespace

json schemaJson(const ComponentRegistry& registry) {
    json classes = json::array();
    for (const ComponentClass* cls : registry.all()) {
        const std::unique_ptr<Component> fresh = cls->create ? cls->create() : nullptr;
        json fields = json::array(), ops = json::array();
        for (const FieldInfo& f : cls->fields) fields.push_back(fieldJson(f, fresh.get()));
        for (const OpInfo& o : cls->ops) ops.push_back({{"name", o.name}, {"arg", argKindName(o.arg)}});
        classes.push_back({{"name", cls->name}, {"fields", std::move(fields)}, {"ops", std::move(ops)}});
    }
    return {{"classes", std::move(classes)}};
}

}  // namespace tv
