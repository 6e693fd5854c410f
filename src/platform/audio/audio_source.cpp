/*
 * Keeps the state of a sound without touching any audio device. play() notes the game time and
 * raises playCount, and isPlaying() works out from the clock whether a one-shot has ended. The
 * audio system compares playCount with the value it last saw, which is how it notices a new play()
 * even while the sound is already running.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/clip_library.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::play() {
    // A one-shot lasts as long as its clip, with or without a device (the clip may have changed).
    if (const float length = ClipLibrary::lengthOf(clip); length > 0) clipLength = length;
    playing_ = true;
    startedAt_ = time().time;
    ++playCount;
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    // playing_ stays true after a one-shot runs out; only the elapsed time ends it. A loop goes on
    // until stop().
    return loop || time().time - startedAt_ < clipLength;
}

void AudioSource::describe(ComponentSchema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume).range(0, 1)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend).range(0, 1)
        .field("minDistance", &AudioSource::minDistance).above(0)
        .field("maxDistance", &AudioSource::maxDistance).above(0)
        .field("clipLength", &AudioSource::clipLength).atLeast(0)
        .field("playCount", &AudioSource::playCount).atLeast(0)
        .field("rolloff", &AudioSource::rolloff).range(0, 1)
        .field("pitch", &AudioSource::pitch).range(0.1, 3)
        .field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .require([](const ComponentFacts& a) -> std::string {
            // Equal distances pass; distanceAttenuation() copes with a zero-width range.
            if (a.number("maxDistance") >= a.number("minDistance")) return "";
            return "maxDistance must be at least minDistance: the sound fades between the two";
        });
}

TV_REGISTER_COMPONENT(AudioSource)

}  // namespace tv
