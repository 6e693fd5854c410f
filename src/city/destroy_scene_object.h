#pragma once
// Removes a pedestrian or traffic car the player has left far behind, once no camera sees it,
// and tells the population manager one fewer is about.
#include "platform/scene/component_decl.h"

namespace tv {

class DestroySceneObject : public Component {
public:
    float clearDistance = 150;  ///< Metres from the player beyond which it may go. [Limit: >= 0]
    /// What is removed: this object or one of its ancestors.
    Ref<GameObject> myRoot;
    /// Removed only while no camera sees this renderer.
    Ref<Component> myBody;
    bool human = false;    ///< A pedestrian the population manager counts.
    bool vehicle = false;  ///< A traffic car the population manager counts.

    void start() override;
    static void describe(ComponentSchema<DestroySceneObject>& s);

private:
    Routine check_dist();
};

}  // namespace tv
