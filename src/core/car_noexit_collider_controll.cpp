/*
 * Registers the component and exposes its shared door flag; the trigger handling is inline in the
 * header.
 */
#include "core/car_noexit_collider_controll.h"

#include "platform/scene/component_schema.h"

namespace tv {

void Car_noexit_collider_controll::describe(ComponentSchema<Car_noexit_collider_controll>& s) {
    s.shared("outcat_possible", &outcat_possible);
}

TV_REGISTER_COMPONENT(Car_noexit_collider_controll)

}  // namespace tv
