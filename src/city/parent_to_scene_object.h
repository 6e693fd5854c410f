#pragma once
// Moves its object under the scene object named `Parent_name` before the first frame, keeping
// where it stands in the world (a marker made in one fragment that belongs to another's object).
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

class Parent_to_SceneObject : public Component {
public:
    std::string Parent_name;

    void start() override;
    static void describe(ComponentSchema<Parent_to_SceneObject>& s);
};

}  // namespace tv
