#pragma once
// On an interior's doorway trigger: moves the walking player between the city and the interior,
// with a short blackout and the interior's or the city's ambient light.
#include "platform/scene/component_decl.h"

namespace tv {

class Int_teleport_point : public Component {
public:
    bool teleport_to_int = false;
    bool teleport_to_city = false;
    Ref<GameObject> game_controller_object;
    Ref<GameObject> garage_controller_object;
    Ref<GameObject> int_lights;
    Ref<GameObject> teleport_point;
    Ref<GameObject> main_player;

    void Teleport();

    void start() override;
    void onTriggerEnter(Collider& other) override;
    static void describe(ComponentSchema<Int_teleport_point>& s);
};

}  // namespace tv
