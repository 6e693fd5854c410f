/*
 * Starts and stops a particle system by polling the camera distance. start takes the system from
 * its own object, replacing a reference set beforehand, and launches a routine that loops without
 * end.
 */
#include "city/fountain_distance.h"

#include "platform/render/particle_system.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void fountain_distance::start() {
    particleObject = gameObject().getComponent<ParticleSystem>();
    startRoutine("Check_player_distance", Check_player_distance());
}

Routine fountain_distance::Check_player_distance() {
    for (;;) {
        co_await wait(2.0);
        if (!particleObject) continue;
        // Without a camera there is nobody to see the water.
        const bool near = main_camera && glm::length(gameObject().position() - main_camera->position()) < kNear;
        if (near) {
            // Playing is checked first so that a running fountain is not told to play at every
            // look.
            if (!particleObject->isPlaying()) particleObject->play();
        } else {
            particleObject->stop();
        }
    }
}

void fountain_distance::describe(ComponentSchema<fountain_distance>& s) {
    s.field("main_camera", &fountain_distance::main_camera).field("particleObject", &fountain_distance::particleObject);
}

TV_REGISTER_COMPONENT(fountain_distance)

}  // namespace tv
