/*
 * Draws uniform numbers from one seeded engine, putting the two ends in order first.
 */
#include "platform/base/random.h"

#include <utility>

namespace tv {

int Random::range(int a, int b) {
    if (a > b) std::swap(a, b);
    return std::uniform_int_distribution<int>(a, b)(engine_);
}

float Random::range(float a, float b) {
    if (a > b) std::swap(a, b);
    // Returns without advancing the engine.
    if (a == b) return a;
    return std::uniform_real_distribution<float>(a, b)(engine_);
}

}  // namespace tv
