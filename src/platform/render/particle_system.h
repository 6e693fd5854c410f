#pragma once
// Exhaust smoke, nitro flames, fountains.
#include "platform/scene/component_registry.h"

namespace tv {

class ParticleSystem : public Component {
public:
    bool playOnAwake = false;
    float emissionRate = 20;  ///< Particles per second. [Limit: >= 0]
    float lifetime = 1;       ///< Seconds. [Limit: > 0]
    float speed = 1;          ///< Metres per second along the object's forward.
    float size = 0.2f;        ///< Metres.
    Color color{1, 1, 1, 1};

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

    void awake() override {
        if (playOnAwake) play();
    }
    static void describe(ComponentSchema<ParticleSystem>& s);

private:
    bool playing_ = false;
};

}  // namespace tv
