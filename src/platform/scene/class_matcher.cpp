/*
 * Decides whether a component class may fill a reference field, caching each tested answer under
 * the field's test function and the class's address.
 */
#include "platform/scene/class_matcher.h"

#include <cassert>

#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"

namespace tv {

bool ClassMatcher::accepts(const FieldType& field, const ComponentClass& cls) {
    assert(field.kind == FieldKind::ComponentRef && field.acceptsClass &&
           "ClassMatcher: the field is not a component reference made by ComponentSchema::field");
    // An exact match needs neither the test nor a cache entry.
    if (cls.type == field.componentType) return true;
    const auto key = std::make_pair(field.acceptsClass, &cls);
    const auto it = known_.find(key);
    if (it != known_.end()) return it->second;
    const bool ok = field.acceptsClass(cls);
    known_.emplace(key, ok);
    return ok;
}

Component* ClassMatcher::first(const GameObject& object, const FieldType& field) {
    for (const auto& c : object.components()) {
        // Components without a class record are skipped, as accepts needs one.
        if (c->isDestroyed() || !c->componentClass()) continue;
        if (accepts(field, *c->componentClass())) return c.get();
    }
    return nullptr;
}

}  // namespace tv
