/*
 * Describes and registers a component that only carries references to five drops, three wheels and
 * two spoilers, each under a schema name equal to its field name.
 */
#include "garage/drop_controller.h"

#include "platform/scene/component_schema.h"

namespace tv {

void Drop_controller::describe(ComponentSchema<Drop_controller>& s) {
    s.field("drop_wheel03", &Drop_controller::drop_wheel03)
        .field("drop_wheel04", &Drop_controller::drop_wheel04)
        .field("drop_wheel05", &Drop_controller::drop_wheel05)
        .field("drop_spoiler02", &Drop_controller::drop_spoiler02)
        .field("drop_spoiler03", &Drop_controller::drop_spoiler03);
}

TV_REGISTER_COMPONENT(Drop_controller)

}  // namespace tv
