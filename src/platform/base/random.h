#pragma once
#include <cstdint>
#include <random>

namespace tv {

/// Seeded source of uniform draws. Injected into the scene; the game never uses a global generator.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    virtual ~Random() = default;
    /// Whole number from a to b, both ends included (a > b is swapped).
    virtual int range(int a, int b);
    /// Float from a to b.
    virtual float range(float a, float b);
    void reseed(uint64_t seed) { engine_.seed(seed); }

private:
    std::mt19937_64 engine_;
};

}  // namespace tv
