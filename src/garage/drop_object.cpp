/*
 * Turns a trigger contact into a lasting part unlock. start() finds the garage object by name,
 * onTriggerEnter() forwards the touching body to pickUp(), and that passes idetificator to
 * Garage_controller::GiveDropToMe, which opens the lock and stores it.
 */
#include "garage/drop_object.h"

#include "garage/garage_controller.h"
#include "platform/base/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void Drop_object::start() { GarageControllerScene = scene().find("Garage_controller"); }

void Drop_object::onTriggerEnter(Collider& other) { pickUp(other.gameObject()); }

void Drop_object::pickUp(GameObject& body) {
    // Two bodies can enter in the same step; the first one takes the drop.
    if (gameObject().isDestroyed()) return;
    if (!body.compareTag("Player") && !body.compareTag("Vehicle")) return;
    // The component is fetched at pickup time. Without one the error is logged, and the effect and
    // the removal still follow.
    auto* garage = GarageControllerScene ? GarageControllerScene->getComponent<Garage_controller>() : nullptr;
    if (garage) garage->GiveDropToMe(idetificator);
    else log().error("Drop_object '" + gameObject().path() + "': no Garage_controller in the scene");
    // Cloned before the drop is destroyed, because the clone takes its position and rotation.
    if (ring_sound_destroy.valid()) {
        scene().instantiate(ring_sound_destroy, gameObject().position(), gameObject().rotation());
    }
    destroy(&gameObject());
}

void Drop_object::describe(ComponentSchema<Drop_object>& s) {
    s.field("idetificator", &Drop_object::idetificator)
        .field("ring_sound_destroy", &Drop_object::ring_sound_destroy)
        .field("GarageControllerScene", &Drop_object::GarageControllerScene);
}

TV_REGISTER_COMPONENT(Drop_object)

}  // namespace tv
