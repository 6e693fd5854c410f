/*
 * Schedules one delayed call at start, using the same name under which describe registers the
 * method, and that call destroys the object.
 */
#include "city/destroy_time_object.h"

#include "platform/scene/component_schema.h"

namespace tv {

void DestroyTimeObject::start() { invoke("Destroystart", destroy_time); }

void DestroyTimeObject::Destroystart() { destroy(&gameObject()); }

void DestroyTimeObject::describe(ComponentSchema<DestroyTimeObject>& s) {
    s.field("destroy_time", &DestroyTimeObject::destroy_time).atLeast(0).op("Destroystart", &DestroyTimeObject::Destroystart);
}

TV_REGISTER_COMPONENT(DestroyTimeObject)

}  // namespace tv
