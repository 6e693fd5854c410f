/*
 * Wakes by scheduling the removal of its own object through invoke, and declares the delay as a
 * limited scene field.
 */
#include "platform/scene/destroy_after.h"

#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void DestroyAfter::awake() {
    invoke([this] { destroy(&gameObject()); }, seconds);
}

void DestroyAfter::describe(ComponentSchema<DestroyAfter>& s) { s.field("seconds", &DestroyAfter::seconds).atLeast(0); }

TV_REGISTER_COMPONENT(DestroyAfter)

}  // namespace tv
