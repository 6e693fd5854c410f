#pragma once
// The loudness rules of 3D sound, kept apart from OpenAL so they can be tested.
#include "platform/base/math.h"

namespace tv {

struct SpatialParams {
    float volume = 1;         ///< 0..1
    float spatialBlend = 0;   ///< 0 flat, 1 fully 3D.
    float minDistance = 1;    ///< Metres. [Limit: > 0]
    float maxDistance = 500;  ///< Metres. [Limit: >= minDistance]
    int rolloff = 0;          ///< 0 logarithmic, 1 linear.
};

/// Distance fade alone, 0..1. Logarithmic: min / (min + (d - min)), held at its value beyond
/// max; linear: from 1 at min to 0 at max.
float distanceAttenuation(float distance, float minDistance, float maxDistance, int rolloff);
/// The gain a source plays at: its volume, times the global volume, times the fade blended in
/// by spatialBlend. Clamped to 0..1.
float sourceGain(const SpatialParams& p, float distance, float globalVolume);
/// Direction to the source in the listener's frame (x right, y up, z ahead), scaled by the
/// spatial blend so flat sounds sit in the middle.
Vec3 panPosition(const Vec3& sourceWorld, const Vec3& listenerWorld, const Quat& listenerRotation, float spatialBlend);
/// Adds `add` into `mix` at `gain`; softClip the sum once at the end so stacked tones never clip.
void mixInto(float* mix, const float* add, size_t count, float gain);
/// Soft limiter: near-linear below 0.5, approaching 1 smoothly above.
float softClip(float x);

}  // namespace tv
