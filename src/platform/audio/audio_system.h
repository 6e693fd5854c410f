#pragma once
// Plays the scene's audio sources on OpenAL Soft, heard from the listener (or the active
// camera). Without an output device everything stays silent and the game goes on.
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/loop/engine.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace tv {

class AudioSource;

class AudioSystem : public EngineSystem, public SceneObserver {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    bool hasDevice() const { return device_ != nullptr; }
    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void lateFrame(Scene& scene) override;
    void componentAdded(Component& c) override;
    void componentRemoved(Component& c) override;

private:
    // An OpenAL source is lent to an AudioSource only while it plays, so a city full of silent
    // emitters (parked traffic, far fountains, pedestrians who say nothing) holds none.
    struct Voice {
        unsigned source = 0;
        int playCount = 0;
    };
    void openDevice();
    unsigned takeSource();
    void giveBack(unsigned source);
    unsigned bufferFor(const std::string& clip);
    void release(AudioSource* s);
    void sync(AudioSource& s, Voice& v, const Vec3& listenerPos, const Quat& listenerRot);

    Engine& engine_;
    Scene* scene_ = nullptr;
    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    std::unordered_map<AudioSource*, Voice> voices_;
    std::map<std::string, unsigned> buffers_;
    std::vector<unsigned> idle_;  // sources made before and free now
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace tv
