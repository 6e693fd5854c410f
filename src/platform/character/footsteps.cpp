/*
 * Adds up the ground distance a character covers and plays a step sound each time it reaches a
 * stride. Each update measures from the position of the previous one, and tracking_ tells whether
 * that position can be used.
 */
#include "platform/character/footsteps.h"

#include "platform/audio/ambient_zone.h"
#include "platform/audio/audio_source.h"
#include "platform/character/third_person_character.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void Footsteps::awake() {
    walker_ = gameObject().getComponentInParent<ThirdPersonCharacter>();
    source_ = gameObject().getComponent<AudioSource>();
    // A source already on the object keeps its own distance settings; only one made here gets
    // these.
    if (!source_) {
        source_ = gameObject().addComponent<AudioSource>();
        source_->spatialBlend = 1;
        source_->minDistance = 2;
        source_->maxDistance = 25;
        source_->rolloff = 1;
    }
}

void Footsteps::update() {
    // Only a character walking by its own legs steps: not one seated in a car or carried.
    if (!walker_ || !source_ || !walker_->isActiveAndEnabled() || !walker_->grounded()) {
        // The next valid update then only records a position, so a ride or a jump adds no
        // distance. What was walked before it still counts.
        tracking_ = false;
        return;
    }
    const Vec3 here = walker_->gameObject().position();
    if (!tracking_) {
        last_ = here;
        tracking_ = true;
        return;
    }
    const Vec3 moved = here - last_;
    // Updated before the teleport check, so a jump in position is skipped once and walking resumes
    // from the new place.
    last_ = here;
    const float d = glm::length(Vec3(moved.x, 0, moved.z));
    // A teleport is no walk.
    if (d > 2) return;
    walked_ += d;
    if (walked_ < stride) return;
    // The excess is dropped: 0.80 walked with a stride of 0.75 starts again from 0.
    walked_ = 0;
    const std::string ground = AmbientZone::footstepAt(scene(), here);
    source_->clip = ground.empty() ? clip : ground;
    source_->volume = volume;
    // Each foot lands a little differently.
    source_->pitch = steps % 2 ? 0.94f : 1.04f;
    source_->play();
    ++steps;
}

void Footsteps::describe(ComponentSchema<Footsteps>& s) {
    s.field("clip", &Footsteps::clip)
        .field("stride", &Footsteps::stride).above(0)
        .field("volume", &Footsteps::volume).range(0, 1)
        .field("steps", &Footsteps::steps);
}

TV_REGISTER_COMPONENT(Footsteps)

}  // namespace tv
