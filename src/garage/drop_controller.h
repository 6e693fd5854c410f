#pragma once
// Holds the five named drops of the city so the scene keeps them together; no behaviour.
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Drop_controller : public Component {
public:
    Ref<GameObject> drop_wheel03;
    Ref<GameObject> drop_wheel04;
    Ref<GameObject> drop_wheel05;
    Ref<GameObject> drop_spoiler02;
    Ref<GameObject> drop_spoiler03;

    static void describe(ComponentSchema<Drop_controller>& s);
};

}  // namespace tv
