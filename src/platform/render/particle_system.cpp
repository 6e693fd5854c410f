#include "platform/render/particle_system.h"

namespace tv {

void ParticleSystem::describe(ComponentSchema<ParticleSystem>& s) {
    s.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("size", &ParticleSystem::size)
        .field("color", &ParticleSystem::color)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop);
}

TV_REGISTER_COMPONENT(ParticleSystem)

}  // namespace tv
