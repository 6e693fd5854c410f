#pragma once
// Holds the five named drops of the city so the scene keeps them together; no behaviour.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace tv {

class Drop_controller : public Component {
public:
    GameObject* drop_wheel03 = nullptr;
    GameObject* drop_wheel04 = nullptr;
    GameObject* drop_wheel05 = nullptr;
    GameObject* drop_spoiler02 = nullptr;
    GameObject* drop_spoiler03 = nullptr;

    static void describe(ComponentSchema<Drop_controller>& s);
};

}  // namespace tv
