#include "platform/vehicles/follow_cameras.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_settings.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_pointer.h"

namespace tv {

namespace {

// How fast a turned view eases back: the share of the way left covered per second.
constexpr float kReturnRate = 2.5f;
// The camera stays this far above the target's base, and never looks down more steeply.
constexpr float kLowestCamera = 0.3f;
constexpr float kSteepest = 70.0f;
// How far the player may turn an extra view (hood, driver) from straight ahead.
constexpr float kViewPitchLimit = 45.0f;

struct Pose {
    Vec3 position;
    Quat rotation;
};

Pose blendedPose(const Component& self, const GameObject& target) {
    if (auto* w = self.scene().services().get<PhysicsWorld>()) return {w->interpolatedPosition(target), w->interpolatedRotation(target)};
    return {target.position(), target.rotation()};
}

float yawOf(const Quat& q) {
    const Vec3 f = q * Vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

/// -180..180 degrees.
float wrapAngle(float degrees) { return std::fmod(std::fmod(degrees + 180.0f, 360.0f) + 360.0f, 360.0f) - 180.0f; }

/// Turns `current` towards `target`: quickly while far off, at least `minSpeed` degrees a second.
float easeAngle(float current, float target, float minSpeed, float dt) {
    const float d = wrapAngle(target - current);
    const float step = std::max(std::abs(d) * (1.0f - std::exp(-kReturnRate * dt)), minSpeed * dt);
    if (std::abs(d) <= step) return target;
    return current + (d > 0 ? step : -step);
}

struct Orbit {
    float distance, height, lookHeight;
};

/// Pitch limits of an orbit, in the view's degrees (positive up): the camera neither sinks
/// below kLowestCamera over the target's base nor looks down more steeply than kSteepest.
Vec2 pitchRange(const Orbit& o) {
    const float rise = o.height - o.lookHeight;
    const float radius = std::hypot(o.distance, rise);
    const float rest = glm::degrees(std::atan2(rise, o.distance));
    const float lowest = glm::degrees(std::asin(std::clamp((kLowestCamera - o.lookHeight) / radius, -1.0f, 1.0f)));
    return {std::min(0.0f, rest - kSteepest), std::max(0.0f, rest - lowest)};
}

/// Puts the camera behind the pivot at the orbit's distance, raised by its height and tilted by
/// `pitch` around the point looked at.
void place(GameObject& camera, const Vec3& pivot, float yaw, float pitch, const Orbit& o) {
    const float rise = o.height - o.lookHeight;
    const float radius = std::hypot(o.distance, rise);
    const float elevation = std::atan2(rise, o.distance) - glm::radians(pitch);
    const Vec3 back = quatFromEuler({0, yaw, 0}) * Vec3(0, 0, -1);
    const Vec3 lookAt = pivot + Vec3(0, o.lookHeight, 0);
    const Vec3 pos = lookAt + back * (radius * std::cos(elevation)) + Vec3(0, radius * std::sin(elevation), 0);
    camera.setPosition(pos);
    const Vec3 look = lookAt - pos;
    if (glm::length(look) > 1e-4f) camera.setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

/// The look of this frame on an orbit: the turn is taken at once, within the pitch limits;
/// without look input the tilt eases back to rest.
void applyLook(FollowLook::Turn turn, bool looking, float& pitch, const Vec2& range, float dt) {
    pitch = std::clamp(pitch + turn.pitch, range.x, range.y);
    if (!looking) pitch = easeAngle(pitch, 0, 30, dt);
}

}  // namespace

FollowLook::Turn FollowLook::read(const Input& in, const UiPointer* ui, float dt, float degreesPerPixel, float stickSpeed) {
    Vec2 pixels(0);
    bool held = false;
    for (const Touch& t : in.touches()) {
        // Only a touch that began on the free screen turns the view; the interface keeps its own.
        if (t.phase == Touch::Phase::Began && touch_ < 0 && !(ui && ui->captures(t.id))) touch_ = t.id;
        if (t.id != touch_) continue;
        if (t.phase != Touch::Phase::Began) pixels += t.deltaPosition;
        held = t.phase != Touch::Phase::Ended;
    }
    if (!held) touch_ = -1;
    pixels += in.lookDelta();
    held = held || in.lookHeld();
    const Vec2 stick(in.getAxis("LookHorizontal"), in.getAxis("LookVertical"));
    held = held || stick != Vec2(0);
    // Pixels of a window 1080 high, so a drag across the screen turns as far at any size.
    const float perPixel = degreesPerPixel * 1080.0f / static_cast<float>(std::max(1, Screen::height));
    const Turn turn{pixels.x * perPixel + stick.x * stickSpeed * dt, pixels.y * perPixel + stick.y * stickSpeed * dt};
    held_ = held;
    sinceLook_ = held || pixels != Vec2(0) ? 0.0f : sinceLook_ + dt;
    return turn;
}

void FollowLook::reset() {
    touch_ = -1;
    held_ = false;
    sinceLook_ = std::numeric_limits<float>::infinity();
}

void PlayerFollowCamera::onEnable() {
    snap_ = true;
    look_.reset();
}

void PlayerFollowCamera::lateUpdate() {
    if (!target) return;
    const Pose p = blendedPose(*this, *target);
    const float want = yawOf(p.rotation);
    const float dt = deltaTime();
    const FollowLook::Turn turn = look_.read(input(), scene().services().get<UiPointer>(), dt, lookSpeed, stickSpeed);
    const bool looking = look_.looking(lookHold);
    const Orbit orbit{distance, height, lookHeight};
    if (snap_) {
        yaw_ = want;
        orbitPitch = 0;
    }
    snap_ = false;
    // The orbit keeps its own heading while the player looks: the character walks the way the
    // camera faces, so a heading tied to the character's would chase itself round.
    yaw_ += turn.yaw;
    if (!looking) yaw_ = easeAngle(yaw_, want, turnSpeed, dt);
    yaw_ = wrapAngle(yaw_);
    applyLook(turn, looking, orbitPitch, pitchRange(orbit), dt);
    orbitYaw = wrapAngle(yaw_ - want);
    place(gameObject(), p.position, yaw_, orbitPitch, orbit);
}

void PlayerFollowCamera::describe(ComponentSchema<PlayerFollowCamera>& s) {
    s.field("target", &PlayerFollowCamera::target)
        .field("distance", &PlayerFollowCamera::distance).above(0)
        .field("height", &PlayerFollowCamera::height).atLeast(0)
        .field("lookHeight", &PlayerFollowCamera::lookHeight)
        .field("turnSpeed", &PlayerFollowCamera::turnSpeed).above(0)
        .field("lookSpeed", &PlayerFollowCamera::lookSpeed).atLeast(0)
        .field("stickSpeed", &PlayerFollowCamera::stickSpeed).atLeast(0)
        .field("lookHold", &PlayerFollowCamera::lookHold).atLeast(0)
        .field("orbitYaw", &PlayerFollowCamera::orbitYaw)
        .field("orbitPitch", &PlayerFollowCamera::orbitPitch);
}

void VehicleFollowCamera::awake() {
    if (extraViews == 0) extraViews = static_cast<int>(viewPoints.size());
}

void VehicleFollowCamera::onEnable() {
    snap_ = true;
    look_.reset();
}

void VehicleFollowCamera::lateUpdate() {
    if (!target) return;
    const Pose p = blendedPose(*this, *target);
    const float dt = deltaTime();
    const FollowLook::Turn turn = look_.read(input(), scene().services().get<UiPointer>(), dt, lookSpeed, stickSpeed);
    const bool looking = look_.looking(lookHold);
    if (snap_) orbitYaw = orbitPitch = 0;
    // Turned relative to the car, so a look out of the side window stays there through a bend.
    orbitYaw = wrapAngle(orbitYaw + turn.yaw);
    if (!looking) orbitYaw = easeAngle(orbitYaw, 0, turnSpeed, dt);
    if (view > 0 && view <= static_cast<int>(viewPoints.size()) && viewPoints[size_t(view - 1)]) {
        // Extra views ride on the car; the point's own pose follows the car's blended pose.
        applyLook(turn, looking, orbitPitch, {-kViewPitchLimit, kViewPitchLimit}, dt);
        snap_ = false;
        const GameObject& point = *viewPoints[size_t(view - 1)];
        const Quat inv = glm::inverse(target->rotation());
        gameObject().setPosition(p.position + p.rotation * (inv * (point.position() - target->position())));
        gameObject().setRotation(p.rotation * (inv * point.rotation()) * quatFromEuler({-orbitPitch, orbitYaw, 0}));
        return;
    }
    const float farther = 1.0f + 0.5f * static_cast<float>(std::max(0, view));
    const Orbit orbit{distance * farther, height * farther, lookHeight};
    applyLook(turn, looking, orbitPitch, pitchRange(orbit), dt);
    const float want = yawOf(p.rotation) + orbitYaw;
    yaw_ = snap_ ? want : wrapAngle(easeAngle(yaw_ + turn.yaw, want, turnSpeed, dt));
    snap_ = false;
    place(gameObject(), p.position, yaw_, orbitPitch, orbit);
}

void VehicleFollowCamera::describe(ComponentSchema<VehicleFollowCamera>& s) {
    s.field("target", &VehicleFollowCamera::target)
        .field("view", &VehicleFollowCamera::view).atLeast(0)
        .field("extraViews", &VehicleFollowCamera::extraViews).atLeast(0)
        .field("viewPoints", &VehicleFollowCamera::viewPoints)
        .field("distance", &VehicleFollowCamera::distance).above(0)
        .field("height", &VehicleFollowCamera::height).atLeast(0)
        .field("lookHeight", &VehicleFollowCamera::lookHeight)
        .field("turnSpeed", &VehicleFollowCamera::turnSpeed).above(0)
        .field("lookSpeed", &VehicleFollowCamera::lookSpeed).atLeast(0)
        .field("stickSpeed", &VehicleFollowCamera::stickSpeed).atLeast(0)
        .field("lookHold", &VehicleFollowCamera::lookHold).atLeast(0)
        .field("orbitYaw", &VehicleFollowCamera::orbitYaw)
        .field("orbitPitch", &VehicleFollowCamera::orbitPitch);
}

TV_REGISTER_COMPONENT(PlayerFollowCamera)
TV_REGISTER_COMPONENT(VehicleFollowCamera)

}  // namespace tv
