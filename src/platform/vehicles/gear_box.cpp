/*
 * Turns a signed road speed into a gear and engine revolutions in one lookup, keeping nothing
 * between calls.
 */
#include "platform/vehicles/gear_box.h"

#include <algorithm>
#include <cmath>

namespace tv {

GearState gearFor(const GearBoxDef& def, float speedKmh) {
    GearState s;
    const float speed = std::abs(speedKmh);
    if (def.gearTopSpeeds.empty()) {
        s.rpm = def.idleRpm;
        return s;
    }
    size_t g = 0;
    while (g + 1 < def.gearTopSpeeds.size() && speed > def.gearTopSpeeds[g]) ++g;
    const float low = g == 0 ? 0.0f : def.gearTopSpeeds[g - 1];
    const float high = def.gearTopSpeeds[g];
    // With the default table 70 km/h falls in third gear: (70 - 55) / (85 - 55) = 0.5, giving 3200
    // + 3300 * 0.5 = 4850 rev/min.
    const float t = high > low ? std::clamp((speed - low) / (high - low), 0.0f, 1.0f) : 1.0f;
    const float from = g == 0 ? def.idleRpm : def.shiftRpm;
    s.gear = speedKmh < -0.5f ? -1 : static_cast<int>(g) + 1;
    s.rpm = s.gear == -1 ? def.idleRpm + (def.maxRpm - def.idleRpm) * std::clamp(speed / high, 0.0f, 1.0f)
                         : from + (def.maxRpm - from) * t;
    return s;
}

}  // namespace tv
