#pragma once
// The two cameras of the car-and-traffic package, both on the main camera object; the enabled
// one places that object in its late update. They follow the target's pose blended between
// physics steps, so a car stepped at 0.02 s does not shake at 60 frames per second.
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

/// Third-person orbit behind the character on foot.
class PlayerFollowCamera : public Component {
public:
    Ref<GameObject> target;
    float distance = 4.0f;     ///< Metres behind the target. [Limit: > 0]
    float height = 1.8f;       ///< Metres above the target's feet. [Limit: >= 0]
    float lookHeight = 1.4f;   ///< Point looked at, metres above the feet.
    float turnSpeed = 180;     ///< Degrees per second the orbit swings behind the target. [Limit: > 0]
    /// Extra yaw the player dragged the orbit by, degrees.
    float orbitYaw = 0;

    void onEnable() override { snap_ = true; }
    void lateUpdate() override;
    static void describe(ComponentSchema<PlayerFollowCamera>& s);

private:
    float yaw_ = 0;
    bool snap_ = true;
};

/// Follows the car; enabled only while the player drives.
class VehicleFollowCamera : public Component {
public:
    Ref<GameObject> target;
    /// 0 is the default follow view, 1..extraViews the car's extra views.
    int view = 0;
    int extraViews = 0;
    /// Places of the extra views on the car, in view order; a view without one looks from farther back.
    std::vector<Ref<GameObject>> viewPoints;
    float distance = 6.0f;     ///< Metres behind the car in the default view. [Limit: > 0]
    float height = 2.2f;       ///< Metres above the car's origin. [Limit: >= 0]
    float lookHeight = 0.9f;
    float turnSpeed = 120;     ///< Degrees per second the view swings behind the car. [Limit: > 0]

    void awake() override;
    void onEnable() override { snap_ = true; }
    void lateUpdate() override;
    static void describe(ComponentSchema<VehicleFollowCamera>& s);

private:
    float yaw_ = 0;
    bool snap_ = true;
};

}  // namespace tv
