#pragma once
// What a component's header needs: the base class, the value types of its fields and the name
// of the schema its describe() fills. The schema itself (component_schema.h) is for the .cpp.
#include "platform/scene/component.h"
#include "platform/scene/field_types.h"

namespace tv {

template <class T>
class ComponentSchema;

}  // namespace tv
