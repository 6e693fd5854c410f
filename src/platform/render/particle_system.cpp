/*
 * Simulates particles on the CPU. Each step ages and moves the existing particles, drops the
 * expired ones, then emits new ones while playing. Emission runs on a fractional debt carried
 * between frames, which makes the rate independent of frame length. Size and colour are not stored
 * per particle but computed from its age when asked for.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void ParticleSystem::play() { playing_ = true; }

// The final `| 1u` keeps the seed from being zero, a state xorshift never leaves.
void ParticleSystem::awake() {
    // Each system gets its own sequence so two exhausts do not puff in step.
    seed_ = static_cast<uint32_t>(gameObject().id() * 2654435761u) | 1u;
    if (playOnAwake) play();
}

void ParticleSystem::update() { simulate(deltaTime()); }

float ParticleSystem::nextRandom() {
    // xorshift: cheap, deterministic, and independent of the game's seeded random source.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The low 24 bits fit a float exactly, and the result spans 0 to 1 with both ends included.
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// From size 0.2 to endSize 1, t = 0.5 gives 0.6; with endSize -1 it stays 0.2.
float ParticleSystem::sizeAt(float t) const {
    const float end = endSize < 0 ? size : endSize;
    return size + (end - size) * std::clamp(t, 0.0f, 1.0f);
}

Color ParticleSystem::colorAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return {color.r + (endColor.r - color.r) * t, color.g + (endColor.g - color.g) * t,
            color.b + (endColor.b - color.b) * t, color.a + (endColor.a - color.a) * t};
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        // Velocity changes before position, so gravity already acts on this step's movement.
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) {
        // Clears the leftover fraction, so a later play() starts from nothing owed.
        emitDebt_ = 0;
        return;
    }
    // At 20 per second and 0.016 s frames the debt grows by 0.32; the fourth frame reaches 1.28,
    // emits one particle and keeps 0.28.
    emitDebt_ += std::max(0.0f, emissionRate) * dt;
    const auto cap = static_cast<size_t>(std::clamp(maxParticles, 1, 5000));
    const GameObject& o = gameObject();
    const Vec3 origin = o.position();
    const Quat rot = o.rotation();
    const float cone = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    while (emitDebt_ >= 1) {
        emitDebt_ -= 1;
        // The debt is paid even when the system is full, so no burst follows once room appears.
        if (particles_.size() >= cap) continue;
        // A direction inside the cone around the object's forward.
        const float a = nextRandom() * 6.2831853f;
        // Picking the cosine evenly, rather than the angle, spreads directions evenly over the
        // cone instead of crowding its axis. A spread of 0 gives c = 1, straight along local +Z.
        const float c = 1 - nextRandom() * (1 - std::cos(cone));
        const float s = std::sqrt(std::max(0.0f, 1 - c * c));
        const Vec3 dir = rot * Vec3(s * std::cos(a), s * std::sin(a), c);
        Particle p;
        p.position = origin;
        p.velocity = dir * speed * (0.8f + 0.4f * nextRandom());
        // Varies the lifetime by up to 20 percent either way, so 1 s becomes 0.8 to 1.2 s; the
        // floor keeps age / lifetime finite.
        p.lifetime = std::max(0.01f, lifetime * (0.8f + 0.4f * nextRandom()));
        particles_.push_back(p);
    }
}

void ParticleSystem::describe(ComponentSchema<ParticleSystem>& s) {
    s.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("emissionRate", &ParticleSystem::emissionRate).atLeast(0)
        .field("lifetime", &ParticleSystem::lifetime).above(0)
        .field("speed", &ParticleSystem::speed)
        .field("size", &ParticleSystem::size).atLeast(0)
        .field("color", &ParticleSystem::color)
        .field("endSize", &ParticleSystem::endSize)
        .field("endColor", &ParticleSystem::endColor)
        .field("spread", &ParticleSystem::spread).range(0, 180)
        .field("gravity", &ParticleSystem::gravity)
        .field("maxParticles", &ParticleSystem::maxParticles).range(1, 5000)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop);
}

TV_REGISTER_COMPONENT(ParticleSystem)

}  // namespace tv
