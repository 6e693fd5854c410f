#pragma once
// Exhaust smoke, nitro flames, fountains. Simulated on the CPU in the frame update (so it
// pauses with game time and behaves the same headless); the renderer draws camera-facing quads.
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
public:
    bool playOnAwake = false;
    float emissionRate = 20;  ///< Particles per second. [Limit: >= 0]
    float lifetime = 1;       ///< Seconds. [Limit: > 0]
    float speed = 1;          ///< Metres per second along the object's forward.
    float size = 0.2f;        ///< Metres.
    Color color{1, 1, 1, 1};
    float endSize = -1;       ///< Metres at the end of life; below 0 keeps `size`.
    Color endColor{1, 1, 1, 0};
    float spread = 15;        ///< Half-angle of the emission cone, degrees. [Limit: 0..180]
    float gravity = 0;        ///< Metres per second squared, downwards (fountains).
    int maxParticles = 300;   ///< [Limit: 1..5000]

    void play();
    /// Stops emitting; particles already out live their lives.
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Size and colour of a particle at `t` = age / lifetime.
    float sizeAt(float t) const;
    Color colorAt(float t) const;
    /// Advances by `dt` seconds (called from the frame update).
    void simulate(float dt);

    void awake() override;
    void update() override;
    static void describe(ComponentSchema<ParticleSystem>& s);

private:
    bool playing_ = false;
    float emitDebt_ = 0;
    uint32_t seed_ = 12345;
    std::vector<Particle> particles_;
    float nextRandom();
};

}  // namespace tv
