#pragma once
// The two cameras of the car-and-traffic package, both on the main camera object; the enabled
// one places that object in its late update. They follow the target's pose blended between
// physics steps, so a car stepped at 0.02 s does not shake at 60 frames per second. The player
// may turn either one around its target; it eases back behind once let go.
#include <limits>
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class Input;
class UiPointer;

/// The player's look input for a follow camera: a drag that began on the free part of the
/// screen (not on an interface element; the mouse is touch 0), mouse motion with the right
/// button held, and the gamepad's right stick ("LookHorizontal", "LookVertical").
class FollowLook {
public:
    struct Turn {
        float yaw = 0;    ///< Degrees to the right.
        float pitch = 0;  ///< Degrees upwards (the view, not the camera).
    };
    /// Reads this frame's input; `ui` (may be null) tells which touches the interface holds.
    /// `degreesPerPixel` is for a 1080-pixel-high window.
    Turn read(const Input& input, const UiPointer* ui, float dt, float degreesPerPixel, float stickSpeed);
    /// Some look input is held, or was let go less than `hold` seconds ago.
    bool looking(float hold) const { return held_ || sinceLook_ < hold; }
    /// Forgets the drag (the camera was switched on again).
    void reset();

private:
    int touch_ = -1;
    bool held_ = false;
    float sinceLook_ = std::numeric_limits<float>::infinity();
};

/// Keeps a follow camera out of walls and cars: it pulls in at once in front of the static world
/// or a car between it and the point it looks at, and eases back out once the way is clear.
/// The followed object's own body, people and triggers do not count.
class CameraClearance {
public:
    /// Where the camera may sit on the way from `lookAt` to `wanted`.
    Vec3 apply(Scene& scene, const GameObject& followed, const Vec3& lookAt, const Vec3& wanted, float dt);
    /// The next frame takes the clear reach at once.
    void reset() { reach_ = -1; }

private:
    float reach_ = -1;
};

/// Third-person orbit behind the character on foot. The character walks relative to this view,
/// so the view does not follow the character's turn while it walks off to a side or towards
/// the camera; it settles behind while the character walks forwards or stands.
class PlayerFollowCamera : public Component {
public:
    Ref<GameObject> target;
    float distance = 4.0f;     ///< Metres behind the target. [Limit: > 0]
    float height = 1.8f;       ///< Metres above the target's feet. [Limit: >= 0]
    float lookHeight = 1.4f;   ///< Point looked at, metres above the feet.
    float turnSpeed = 180;     ///< Degrees per second the orbit swings behind the target. [Limit: > 0]
    float lookSpeed = 0.15f;   ///< Degrees of turn per pixel dragged, in a 1080-pixel-high window. [Limit: >= 0]
    float stickSpeed = 150;    ///< Degrees per second at full right stick. [Limit: >= 0]
    float lookHold = 1.0f;     ///< Seconds a turned view stays after letting go. [Limit: >= 0]
    /// Yaw of the orbit away from behind the target, degrees (what the player turned it by).
    float orbitYaw = 0;
    /// The view's tilt from the resting angle, degrees, positive looking up.
    float orbitPitch = 0;

    void onEnable() override;
    void lateUpdate() override;
    static void describe(ComponentSchema<PlayerFollowCamera>& s);

private:
    float yaw_ = 0;
    bool snap_ = true;
    bool returning_ = false;  // the view was turned by look input and goes back behind
    Vec3 lastPivot_{0};
    FollowLook look_;
    CameraClearance clearance_;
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
    float lookSpeed = 0.15f;   ///< Degrees of turn per pixel dragged, in a 1080-pixel-high window. [Limit: >= 0]
    float stickSpeed = 150;    ///< Degrees per second at full right stick. [Limit: >= 0]
    float lookHold = 1.0f;     ///< Seconds a turned view stays after letting go. [Limit: >= 0]
    /// Yaw of the orbit away from behind the car, degrees (what the player turned it by).
    float orbitYaw = 0;
    /// The view's tilt from the resting angle, degrees, positive looking up.
    float orbitPitch = 0;

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;
    static void describe(ComponentSchema<VehicleFollowCamera>& s);

private:
    float yaw_ = 0;
    bool snap_ = true;
    FollowLook look_;
    CameraClearance clearance_;
};

}  // namespace tv
