#pragma once
// Random numbers for content generators that come out the same on every standard library.
// std::mt19937's output is fixed by the standard, but the std::uniform_*_distribution mappings
// are not; these are spelled out here (they match libstdc++'s, so files made before stay as
// they were).
#include <cmath>
#include <cstdint>
#include <random>

namespace gen {

class PortableRandom {
public:
    explicit PortableRandom(uint32_t seed) : engine_(seed) {}

    /// A whole number from lo to hi, both included, every one equally likely (Lemire's
    /// multiply-and-shift with rejection of the short end).
    int uniformInt(int lo, int hi) {
        const uint32_t range = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo) + 1u;
        uint64_t product = uint64_t{next()} * range;
        uint32_t low = static_cast<uint32_t>(product);
        if (low < range) {
            const uint32_t threshold = static_cast<uint32_t>(-range) % range;
            while (low < threshold) {
                product = uint64_t{next()} * range;
                low = static_cast<uint32_t>(product);
            }
        }
        return static_cast<int>(lo + static_cast<int64_t>(product >> 32));
    }

    /// A float from lo up to hi (hi itself never), from 32 random bits.
    float uniformFloat(float lo, float hi) {
        float unit = static_cast<float>(next()) / 4294967296.0f;
        // Rounding can carry the top values up to 1.
        if (unit >= 1.0f) unit = std::nextafter(1.0f, 0.0f);
        // Two statements, so no compiler fuses them into one multiply-add and rounds differently.
        const float scaled = unit * (hi - lo);
        return scaled + lo;
    }

private:
    uint32_t next() { return static_cast<uint32_t>(engine_()); }
    std::mt19937 engine_;
};

}  // namespace gen
