/*
 * Looks up an object by name once at start and reparents its own object under it; when a check
 * fails it logs a warning and leaves the hierarchy unchanged.
 */
#include "city/parent_to_scene_object.h"

#include "platform/base/log.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void Parent_to_SceneObject::start() {
    GameObject* parent = scene().find(Parent_name);
    if (!parent) {
        log().warning("Parent_to_SceneObject on '" + gameObject().path() + "': no object named '" + Parent_name + "'; it stays where it is");
        return;
    }
    // Hanging an object under its own descendant would close a loop in the hierarchy, so this is
    // ruled out before setParent.
    if (parent->isDescendantOf(&gameObject())) {
        log().warning("Parent_to_SceneObject on '" + gameObject().path() + "': '" + Parent_name + "' lies inside it; it stays where it is");
        return;
    }
    gameObject().setParent(parent, true);
}

void Parent_to_SceneObject::describe(ComponentSchema<Parent_to_SceneObject>& s) {
    s.field("Parent_name", &Parent_to_SceneObject::Parent_name);
}

TV_REGISTER_COMPONENT(Parent_to_SceneObject)

}  // namespace tv
