/*
 * Plays the scene's AudioSource components through OpenAL. Each component has a voice entry from
 * the time it is added until it is removed, but holds an OpenAL source only while it has something
 * to play; sources given back are kept for reuse. Once a frame lateFrame() takes the listener's
 * pose, finds sources for sounds that need one, and calls sync() to bring each in line with its
 * component. Without a device, lateFrame() returns at once and the components keep their own
 * state.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_math.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/base/log.h"
#include "platform/audio/hearing.h"
#include "platform/scene/game_object.h"

namespace tv {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
    // Synthesising up front keeps the first horn from stalling a frame.
    for (const std::string& n : ClipLibrary::names()) ClipLibrary::instance().find(n);
    openDevice();
}

AudioSystem::~AudioSystem() {
    if (scene_) scene_->removeObserver(this);
    // Sources go first, because OpenAL refuses to delete a buffer still attached to one. The
    // context must outlive both, and the device closes last.
    for (auto& [s, v] : voices_) {
        if (v.source) idle_.push_back(v.source);
    }
    for (unsigned source : idle_) alDeleteSources(1, &source);
    for (auto& [n, b] : buffers_) alDeleteBuffers(1, &b);
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

void AudioSystem::openDevice() {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
        engine_.log().info("audio: no output device, the game plays silently");
        return;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        engine_.log().info("audio: the output device refused a context, the game plays silently");
        if (context_) alcDestroyContext(context_);
        // Both handles are cleared together, since lateFrame() takes a null device_ to mean there
        // is no sound.
        context_ = nullptr;
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    // Loudness is computed by audio_math; OpenAL only pans. No Doppler: the game sets no
    // velocities, and a passing car's pitch is its engine's own.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
}

unsigned AudioSystem::bufferFor(const std::string& name) {
    auto it = buffers_.find(name);
    if (it != buffers_.end()) return it->second;
    const AudioClip* clip = ClipLibrary::instance().find(name);
    if (!clip) {
        if (reportedMissing_.insert(name).second) engine_.log().error("audio: no clip named '" + name + "'");
        // The 0 is remembered too, so an unknown name is not looked up again; sync() plays nothing
        // for it.
        return buffers_[name] = 0;
    }
    ALuint b = 0;
    alGenBuffers(1, &b);
    // The size is in bytes: 1000 mono samples of 16 bits are 2000.
    alBufferData(b, AL_FORMAT_MONO16, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)),
                 clip->sampleRate);
    return buffers_[name] = b;
}

void AudioSystem::sceneLoaded(Scene& scene) {
    scene_ = &scene;
    scene.addObserver(this);
    // Components already in the scene are added by hand here, as the observer was registered only
    // now.
    for (Component* c : scene.components()) {
        if (c && !c->isDestroyed()) componentAdded(*c);
    }
}

void AudioSystem::sceneUnloading(Scene& scene) {
    scene.removeObserver(this);
    // release() erases from voices_, which would break a loop running over the map itself, so the
    // keys are copied first.
    std::vector<AudioSource*> all;
    for (auto& [s, v] : voices_) all.push_back(s);
    for (AudioSource* s : all) release(s);
    scene_ = nullptr;
}

void AudioSystem::componentAdded(Component& c) {
    auto* s = dynamic_cast<AudioSource*>(&c);
    if (!s) return;
    // The entry starts without an OpenAL source; lateFrame() takes one when the sound plays.
    voices_[s] = Voice{};
}

unsigned AudioSystem::takeSource() {
    if (!idle_.empty()) {
        const unsigned source = idle_.back();
        idle_.pop_back();
        return source;
    }
    // Clears any older error, so that the check below speaks only for alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // The device's voices are all taken: this sound waits until one is free.
    if (alGetError() != AL_NO_ERROR) return 0;
    return source;
}

void AudioSystem::giveBack(unsigned source) {
    alSourceStop(source);
    // Detaching the buffer leaves the idle source with no tie to its last clip.
    alSourcei(source, AL_BUFFER, 0);
    idle_.push_back(source);
}

void AudioSystem::componentRemoved(Component& c) {
    if (auto* s = dynamic_cast<AudioSource*>(&c)) release(s);
}

void AudioSystem::release(AudioSource* s) {
    auto it = voices_.find(s);
    if (it == voices_.end()) return;
    if (it->second.source) giveBack(it->second.source);
    voices_.erase(it);
}

void AudioSystem::sync(AudioSource& s, Voice& v, const Vec3& lp, const Quat& lr) {
    // Loudness, pitch and direction first, so a sound that starts now starts at its own level.
    const Vec3 pos = s.gameObject().position();
    const SpatialParams p{s.volume, s.spatialBlend, s.minDistance, s.maxDistance, s.rolloff};
    alSourcef(v.source, AL_GAIN, sourceGain(p, glm::length(pos - lp), AudioListener::volume));
    alSourcef(v.source, AL_PITCH, std::clamp(s.pitch, 0.1f, 3.0f));
    // Positions count from the listener, so the pan vector can be used directly and OpenAL's own
    // listener need not be moved.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    // OpenAL's frame looks down -Z; ours looks down +Z.
    const Vec3 pan = panPosition(pos, lp, lr, s.spatialBlend);
    alSource3f(v.source, AL_POSITION, pan.x, pan.y, -pan.z);

    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // A changed count means play() was called since the last sync, so the sound restarts from the
    // beginning even if it is still running.
    if (s.playCount != v.playCount) {
        v.playCount = s.playCount;
        const unsigned buffer = bufferFor(s.clip);
        alSourceStop(v.source);
        state = AL_STOPPED;
        if (buffer && s.isPlaying()) {
            alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
            alSourcePlay(v.source);
            state = AL_PLAYING;
        }
    } else if ((state == AL_PLAYING || state == AL_PAUSED) && !s.isPlaying()) {
        // The component was stopped, or its one-shot ran out by the game's clock, while the device
        // was still playing.
        alSourceStop(v.source);
        state = AL_STOPPED;
    }
    if (state == AL_STOPPED || state == AL_INITIAL) return;
    // The pause menu and ads hold the game's sounds; interface sounds may play on.
    const bool pause = (AudioListener::pause && !s.ignoreListenerPause) || !s.isActiveAndEnabled();
    if (pause && state == AL_PLAYING) alSourcePause(v.source);
    if (!pause && state == AL_PAUSED) alSourcePlay(v.source);
}

void AudioSystem::lateFrame(Scene& scene) {
    if (!device_ || &scene != scene_) return;
    const Hearing* hearing = Hearing::of(scene);
    const HearingPose pose = hearing ? hearing->pose() : HearingPose{};
    const Vec3 lp = pose.position;
    const Quat lr = pose.rotation;
    alListenerf(AL_GAIN, 1.0f);
    for (auto& [s, v] : voices_) {
        if (!v.source) {
            if (!s->isPlaying()) {
                v.playCount = s->playCount;  // started and over (or stopped) before it was heard
                continue;
            }
            v.source = takeSource();
            // No source was free. The next frame tries again, and a one-shot whose time has run
            // out by then is skipped.
            if (!v.source) continue;
            // One less than the real count makes sync() see a new play: with playCount 3 it finds
            // 2 and starts the clip.
            v.playCount = s->playCount - 1;  // a fresh source starts what plays
        }
        sync(*s, v, lp, lr);
        // Asked again because sync() may have started or stopped the source. It is given back only
        // when both the component and the device are done, and a paused one is kept.
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (!s->isPlaying() && state != AL_PLAYING && state != AL_PAUSED) {
            giveBack(v.source);
            v.source = 0;
        }
    }
}

TV_REGISTER_SYSTEM(AudioSystem, true)

}  // namespace tv
