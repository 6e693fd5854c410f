/*
 * Works out how loud a sound is and from which side it comes, and mixes samples, using nothing but
 * its arguments. sourceGain() builds on distanceAttenuation() for loudness, while panPosition()
 * gives direction only, so distance is not counted twice.
 */
#include "platform/audio/audio_math.h"

#include <algorithm>
#include <cmath>

namespace tv {

float distanceAttenuation(float d, float minD, float maxD, int rolloff) {
    // These floors keep the divisions below away from zero and the range from being reversed.
    minD = std::max(minD, 0.001f);
    maxD = std::max(maxD, minD);
    if (d <= minD) return 1;
    if (rolloff == 1) return std::clamp(1 - (d - minD) / std::max(maxD - minD, 0.001f), 0.0f, 1.0f);
    // This equals min / d: with min 1, a distance of 4 gives 0.25. Past max the value stays at min
    // / max.
    return minD / (minD + (std::min(d, maxD) - minD));
}

float sourceGain(const SpatialParams& p, float distance, float globalVolume) {
    const float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
    const float att = distanceAttenuation(distance, p.minDistance, p.maxDistance, p.rolloff);
    // The blend mixes full loudness with the faded one: at blend 0.5 and a fade of 0.25 the factor
    // is 0.625.
    const float g = std::clamp(p.volume, 0.0f, 1.0f) * std::clamp(globalVolume, 0.0f, 1.0f) * (1 - blend + blend * att);
    return std::clamp(g, 0.0f, 1.0f);
}

Vec3 panPosition(const Vec3& source, const Vec3& listener, const Quat& rotation, float blend) {
    const Vec3 rel = glm::inverse(rotation) * (source - listener);
    const float len = glm::length(rel);
    // At the listener's own position there is no direction, and dividing by the length would fail.
    if (len < 1e-4f) return Vec3(0);
    return rel / len * std::clamp(blend, 0.0f, 1.0f);
}

float softClip(float x) {
    const float a = std::fabs(x);
    if (a <= 0.5f) return x;
    // Smooth knee: tanh shaped from 0.5 up, reaching 1 only at infinity.
    return std::copysign(0.5f + 0.5f * std::tanh((a - 0.5f) * 2.0f), x);
}

void mixInto(float* mix, const float* add, size_t n, float gain) {
    for (size_t i = 0; i < n; ++i) mix[i] += add[i] * gain;
}

}  // namespace tv
