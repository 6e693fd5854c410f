#include "platform/audio/audio_source.h"

#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::play() {
    playing_ = true;
    startedAt_ = time().time;
    ++playCount;
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    return loop || time().time - startedAt_ < clipLength;
}

void AudioSource::describe(ComponentSchema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("clipLength", &AudioSource::clipLength)
        .field("playCount", &AudioSource::playCount)
        .field("rolloff", &AudioSource::rolloff)
        .field("pitch", &AudioSource::pitch)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

TV_REGISTER_COMPONENT(AudioSource)

}  // namespace tv
