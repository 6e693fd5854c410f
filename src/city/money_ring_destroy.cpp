/*
 * Plays a clip once as the object wakes and schedules the object's own removal, so whoever
 * instantiates it need not keep track of it.
 */
#include "city/money_ring_destroy.h"

#include "platform/audio/audio_source.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void money_ring_destroy::awake() {
    if (auto* source = gameObject().getComponent<AudioSource>()) {
        source->clip = money_ring;
        source->play();
    }
    // Set outside the audio check, so an object without an audio source is removed too.
    invoke("Destroystart", kLifetime);
}

void money_ring_destroy::Destroystart() { destroy(&gameObject()); }

void money_ring_destroy::describe(ComponentSchema<money_ring_destroy>& s) {
    s.field("money_ring", &money_ring_destroy::money_ring).op("Destroystart", &money_ring_destroy::Destroystart);
}

TV_REGISTER_COMPONENT(money_ring_destroy)

}  // namespace tv
