#pragma once
// A sound emitter. Without an audio device (headless, CI) it keeps the same state, silently.
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

enum class RolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Component {
public:
    /// Name of a clip the game synthesises at start ("horn", "click", "coin", ...).
    std::string clip;
    float volume = 1;         ///< 0..1
    bool loop = false;
    bool playOnAwake = false;
    float spatialBlend = 0;   ///< 0 flat, 1 fully 3D.
    float minDistance = 1;    ///< Metres at full volume.
    float maxDistance = 500;  ///< Metres beyond which it no longer fades.
    /// Seconds a one-shot play lasts; the audio system sets it from the clip when it loads.
    float clipLength = 1;
    /// How the sound fades between min and max distance (see audio_math.h).
    int rolloff = static_cast<int>(RolloffMode::Logarithmic);
    float pitch = 1;          ///< Playback speed. [Limit: 0.1..3]
    /// Interface sounds (clicks, an ad's mute) play on while the game's sounds are paused.
    bool ignoreListenerPause = false;

    void play();
    void stop();
    bool isPlaying() const;

    void awake() override;
    static void describe(ComponentSchema<AudioSource>& s);

    /// Counts plays, for tests and dumps.
    int playCount = 0;

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace tv
