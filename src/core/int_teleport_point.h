#pragma once
// On an interior's doorway trigger: moves the walking player between the city and the interior,
// with a short blackout and the interior's or the city's ambient light.
#include "platform/scene/component_registry.h"

namespace tv {

class Int_teleport_point : public Component {
public:
    bool teleport_to_int = false;
    bool teleport_to_city = false;
    GameObject* game_controller_object = nullptr;
    GameObject* garage_controller_object = nullptr;
    GameObject* int_lights = nullptr;
    GameObject* teleport_point = nullptr;
    GameObject* main_player = nullptr;

    void Teleport();

    void start() override;
    void onTriggerEnter(Collider& other) override;
    static void describe(ComponentSchema<Int_teleport_point>& s);
};

}  // namespace tv
