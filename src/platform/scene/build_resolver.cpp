/*
 * Resolves a component path in two steps, the object first and then its first component that the
 * current field accepts; template names go to the library.
 */
#include "platform/scene/build_resolver.h"

#include <cassert>

#include "platform/scene/game_object.h"
#include "platform/scene/scene_desc.h"

namespace tv {

Component* BuildResolver::component(const std::string& path, std::type_index type) {
    assert(field_ && field_->type.componentType == type && "BuildResolver: call setField before assigning a field");
    GameObject* o = object(path);
    // Returns null without calling missing() here; only the component lookup reports below.
    if (!o) return nullptr;
    Component* c = matcher_.first(*o, field_->type);
    if (!c) missing(path, "a component of the field's class");
    return c;
}

Template BuildResolver::templ(const std::string& name) {
    Template t = library_ ? library_->get(name) : Template{};
    if (!t.valid()) missing(name, "a template");
    return t;
}

}  // namespace tv
