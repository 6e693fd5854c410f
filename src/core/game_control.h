#pragma once
// The shared input and mode holder of the city: driving controls write here, the vehicle
// controller and the world state controller read from here.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace tv {

class GameControl : public Component {
public:
    // Shared for the whole run.
    static inline GameControl* manager = nullptr;
    static inline float accelFwd = 0;
    static inline float accelBack = 0;
    static inline float steerAmount = 0;
    static inline bool shift = false;
    static inline bool brake = false;
    /// The player is in the car or getting into it.
    static inline bool driving = false;
    /// A jump was asked for on foot; the character controller clears it when it takes it.
    static inline bool jump = false;

    static void resetShared();
    static void describe(ComponentSchema<GameControl>& s);

    void awake() override;
    void onDestroy() override;
};

}  // namespace tv
