/*
 * Watches how far one street object is from the player and removes its root once it is far away
 * and seen by no camera. start settles which root will go, then check_dist looks again at
 * intervals until the removal. The population manager supplies the player's position and holds the
 * counters that are lowered on the way out.
 */
#include "city/destroy_scene_object.h"

#include "platform/base/log.h"
#include "platform/render/camera_visibility.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/vehicles/population_manager.h"

namespace tv {

void DestroySceneObject::start() {
    // A root that does not hold this component would leave it checking, and lowering the
    // counters, after every removal: the object itself goes instead.
    if (!myRoot || !gameObject().isDescendantOf(myRoot.get())) {
        if (myRoot)
            log().warning("DestroySceneObject on '" + gameObject().path() + "': myRoot '" + myRoot->path() +
                          "' does not hold it; the object itself is removed instead");
        myRoot = &gameObject();
    }
    startRoutine("check_dist", check_dist());
}

Routine DestroySceneObject::check_dist() {
    for (;;) {
        co_await wait(1.5);
        PopulationManager* manager = PopulationManager::instance();
        // With the manager, player or root missing, this look is skipped and the next one tries
        // again.
        if (!manager || !manager->player || !myRoot) continue;
        const float d = glm::length(gameObject().position() - manager->player->position());
        // At exactly clearDistance the object stays: with 150, d = 150 waits and d = 150.1 goes if
        // unseen.
        if (d <= clearDistance || seenByAnyCamera(myBody.get())) continue;
        destroy(myRoot.get());
        manager->forget(myRoot.get());
        if (human) --manager->currentPedestrians;
        if (vehicle) --manager->currentTrafficCars;
        // Ending here keeps the counters from being lowered twice for one object.
        co_return;
    }
}

void DestroySceneObject::describe(ComponentSchema<DestroySceneObject>& s) {
    s.field("clearDistance", &DestroySceneObject::clearDistance).atLeast(0)
        .field("myRoot", &DestroySceneObject::myRoot)
        .field("myBody", &DestroySceneObject::myBody)
        .field("human", &DestroySceneObject::human)
        .field("vehicle", &DestroySceneObject::vehicle);
}

TV_REGISTER_COMPONENT(DestroySceneObject)

}  // namespace tv
