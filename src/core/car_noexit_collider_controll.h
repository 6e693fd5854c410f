#pragma once
// On the trigger zone beside the driver's door: getting out is offered only while nothing is in
// it. Bodies are not told apart or counted: any leaving one frees the door.
#include "platform/scene/component_decl.h"

namespace tv {

class Car_noexit_collider_controll : public Component {
public:
    /// Getting out of the car is possible; shared for the run.
    static inline bool outcat_possible = true;

    void start() override { outcat_possible = true; }
    void onTriggerEnter(Collider&) override { outcat_possible = false; }
    void onTriggerExit(Collider&) override { outcat_possible = true; }

    static void resetShared() { outcat_possible = true; }
    static void describe(ComponentSchema<Car_noexit_collider_controll>& s);
};

}  // namespace tv
