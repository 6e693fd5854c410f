#pragma once
// A part lying in the city. The walking player or a car that touches it unlocks its tuning
// part for good, leaves the pickup effect behind and removes the drop.
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Drop_object : public Component {
public:
    /// Which part it unlocks, 1..6 (see Garage_controller::GiveDropToMe).
    int idetificator = 0;
    /// Cloned where the drop was picked up: its sound and effect.
    Template ring_sound_destroy;
    /// Found by name before the first frame.
    Ref<GameObject> GarageControllerScene;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    /// What a body entering the trigger volume does; others than "Player" and "Vehicle" are ignored.
    void pickUp(GameObject& body);

    static void describe(ComponentSchema<Drop_object>& s);
};

}  // namespace tv
