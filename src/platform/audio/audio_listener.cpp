/*
 * Exposes the listener's static volume and pause to the component schema as shared values.
 */
#include "platform/audio/audio_listener.h"

#include "platform/scene/component_schema.h"

namespace tv {

void AudioListener::describe(ComponentSchema<AudioListener>& s) {
    s.shared("volume", &AudioListener::volume).shared("pause", &AudioListener::pause);
}

TV_REGISTER_COMPONENT(AudioListener)

}  // namespace tv
