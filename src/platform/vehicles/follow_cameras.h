#pragma once
// The two cameras of the car-and-traffic package as the game sees them: a target and the
// enabled state. The vehicle work fills in their motion.
#include "platform/scene/component_registry.h"

namespace tv {

/// Third-person orbit behind the character on foot.
class PlayerFollowCamera : public Component {
public:
    GameObject* target = nullptr;
    static void describe(ComponentSchema<PlayerFollowCamera>& s);
};

/// Follows the car; enabled only while the player drives.
class VehicleFollowCamera : public Component {
public:
    GameObject* target = nullptr;
    /// 0 is the default follow view, 1..extraViews the car's extra views.
    int view = 0;
    int extraViews = 0;
    static void describe(ComponentSchema<VehicleFollowCamera>& s);
};

}  // namespace tv
