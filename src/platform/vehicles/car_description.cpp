/*
 * Keeps the car in the set of live cars that alive() consults from waking until it is destroyed,
 * and notes the pose of its shut door. A missing reference is logged here but stops nothing by
 * itself: valid() turns the entry away later.
 */
#include "platform/vehicles/car_description.h"

#include "platform/base/log.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void CarDescription::awake() {
    live().insert(this);
    const std::pair<const char*, GameObject*> required[] = {{"handle", handle}, {"door", door}, {"seat", seat}};
    for (const auto& [field, object] : required) {
        if (!object) {
            log().error("CarDescription on '" + gameObject().path() + "': field '" + field +
                        "' is not set; the car cannot be entered");
        }
    }
    // The door's pose at waking counts as closed; without a door the identity rotation stays.
    if (door) doorClosed_ = door->localRotation();
}

void CarDescription::describe(ComponentSchema<CarDescription>& s) {
    // A scene file without these is refused at load; the check in awake covers cars made in code.
    s.field("handle", &CarDescription::handle)
        .required()
        .field("door", &CarDescription::door)
        .required()
        .field("seat", &CarDescription::seat)
        .required()
        .field("doorOpenEuler", &CarDescription::doorOpenEuler);
}

TV_REGISTER_COMPONENT(CarDescription)

}  // namespace tv
