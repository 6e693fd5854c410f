#pragma once
// On the car: the exhaust smoke shows while the player drives, checked every 0.3 s.
#include "platform/scene/component_decl.h"

namespace tv {

class Exhaust_Gas_control : public Component {
public:
    Ref<GameObject> normalExhaustGas1;

    void start() override;
    static void describe(ComponentSchema<Exhaust_Gas_control>& s);

private:
    Routine Exhaust_work();
};

}  // namespace tv
