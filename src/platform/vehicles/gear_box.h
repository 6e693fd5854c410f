#pragma once
// Gear and engine revolutions from the road speed: each gear covers speeds up to its top speed;
// the revolutions climb from shiftRpm to maxRpm across a gear (idle to maxRpm in the first).
#include <vector>

namespace tv {

struct GearBoxDef {
    std::vector<float> gearTopSpeeds{30, 55, 85, 120, 160, 210};  ///< km/h, rising.
    float idleRpm = 900;   ///< [rev/min]
    float shiftRpm = 3200; ///< Revolutions right after a shift up. [rev/min]
    float maxRpm = 6500;   ///< [rev/min]
};

struct GearState {
    int gear = 1;     ///< 1..n forward, -1 reverse.
    float rpm = 900;
};

/// `speedKmh` is signed: below 0 the car rolls backwards.
GearState gearFor(const GearBoxDef& def, float speedKmh);

}  // namespace tv
