#include "platform/vehicles/follow_cameras.h"

#include <algorithm>
#include <cmath>

#include "platform/character/third_person_character.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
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

// Walking within this many degrees of the view's heading counts as walking forwards.
constexpr float kForwardCone = 20.0f;
// How fast the on-foot view settles behind a character walking forwards or standing: the
// share of the way left covered per second.
constexpr float kSettleRate = 1.0f;
// Room kept around the camera, so its near plane does not cut into a wall.
constexpr float kCameraRadius = 0.3f;
// How fast the camera goes back out once the way is clear: the share of the way per second.
constexpr float kPullOutRate = 3.0f;

// A followed character that moved farther than this in one frame was put there.
constexpr float kTeleportDistance = 5.0f;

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
/// `pitch` around the point looked at, pulled in front of what lies in between.
void place(GameObject& camera, const GameObject& followed, CameraClearance& clearance, const Vec3& pivot, float yaw,
           float pitch, const Orbit& o, float dt) {
    const float rise = o.height - o.lookHeight;
    const float radius = std::hypot(o.distance, rise);
    const float elevation = std::atan2(rise, o.distance) - glm::radians(pitch);
    const Vec3 back = quatFromEuler({0, yaw, 0}) * Vec3(0, 0, -1);
    const Vec3 lookAt = pivot + Vec3(0, o.lookHeight, 0);
    const Vec3 wanted = lookAt + back * (radius * std::cos(elevation)) + Vec3(0, radius * std::sin(elevation), 0);
    const Vec3 pos = clearance.apply(camera.scene(), followed, lookAt, wanted, dt);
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

/// Distance along a ray to the first collider a camera must stay out of, or `maxDistance`.
float firstBlocker(PhysicsWorld& world, const GameObject& followed, const Vec3& from, const Vec3& dir, float maxDistance) {
    const RaycastQuery q{kAllLayers, false, &followed};
    float travelled = 0;
    // People walking past are seen through; a few of them in a row at most.
    for (int i = 0; i < 4 && travelled < maxDistance; ++i) {
        RaycastHit hit;
        if (!world.raycast(from + dir * travelled, dir, maxDistance - travelled, hit, q)) return maxDistance;
        const bool person = hit.rigidbody && hit.rigidbody->gameObject().getComponent<ThirdPersonCharacter>();
        if (!person) return travelled + hit.distance;
        travelled += hit.distance + 0.05f;
    }
    return maxDistance;
}

}  // namespace

Vec3 CameraClearance::apply(Scene& scene, const GameObject& followed, const Vec3& lookAt, const Vec3& wanted, float dt) {
    auto* world = scene.services().get<PhysicsWorld>();
    const Vec3 offset = wanted - lookAt;
    const float want = glm::length(offset);
    if (!world || want < 1e-3f) {
        reach_ = -1;
        return wanted;
    }
    const Vec3 dir = offset / want;
    // Rays from the point looked at (inside the followed body, never inside a wall) to the
    // camera's place and to four points around it, so the camera's sides stay out of a wall
    // as well as its centre.
    Vec3 side = glm::cross(Vec3(0, 1, 0), dir);
    side = glm::length(side) > 1e-3f ? glm::normalize(side) : Vec3(1, 0, 0);
    const Vec3 up = glm::cross(dir, side);
    float clear = 1;  // share of the way that is free
    for (const Vec3& o : {Vec3(0), side, -side, up, -up}) {
        const Vec3 ray = offset + dir * kCameraRadius + o * kCameraRadius;
        const float length = glm::length(ray);
        clear = std::min(clear, firstBlocker(*world, followed, lookAt, ray / length, length) / length);
    }
    const float reach = std::clamp(clear * (want + kCameraRadius) - kCameraRadius, 0.0f, want);
    if (reach_ < 0 || reach <= reach_) reach_ = reach;
    else reach_ += (reach - reach_) * (1.0f - std::exp(-kPullOutRate * dt));
    return lookAt + dir * reach_;
}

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
    returning_ = false;
    look_.reset();
    clearance_.reset();
}

void PlayerFollowCamera::lateUpdate() {
    if (!target) return;
    const Pose p = blendedPose(*this, *target);
    const float want = yawOf(p.rotation);
    const float dt = deltaTime();
    const FollowLook::Turn turn = look_.read(input(), scene().services().get<UiPointer>(), dt, lookSpeed, stickSpeed);
    const bool looking = look_.looking(lookHold);
    const Orbit orbit{distance, height, lookHeight};
    // A character put somewhere else (a respawn, a teleport) is looked at from behind at once.
    if (glm::length(p.position - lastPivot_) > kTeleportDistance) snap_ = true;
    lastPivot_ = p.position;
    if (snap_) {
        clearance_.reset();
        yaw_ = want;
        orbitPitch = 0;
        returning_ = false;
    }
    snap_ = false;
    // The character walks relative to this view and turns towards where it walks: a view that
    // followed its turn would turn the walk again and chase itself round. So the heading is
    // held while the character walks off to a side or back, and settles behind only while it
    // walks forwards or stands facing about the view's way, or after the player turned it.
    yaw_ += turn.yaw;
    if (looking) {
        if (turn.yaw != 0) returning_ = true;
    } else {
        const auto* walker = target->getComponent<ThirdPersonCharacter>();
        const Vec3 m = walker && walker->isActiveAndEnabled() ? walker->movement() : Vec3(0);
        const bool walking = glm::length(Vec2(m.x, m.z)) > 0.05f;
        const bool sideways = walking && std::abs(wrapAngle(glm::degrees(std::atan2(m.x, m.z)) - yaw_)) > kForwardCone;
        const float off = wrapAngle(want - yaw_);
        if (sideways) {
            returning_ = false;
        } else if (returning_) {
            yaw_ = easeAngle(yaw_, want, turnSpeed, dt);
            returning_ = yaw_ != want;
        } else if (std::abs(off) < kForwardCone) {
            yaw_ += off * (1.0f - std::exp(-kSettleRate * dt));
        }
    }
    yaw_ = wrapAngle(yaw_);
    applyLook(turn, looking, orbitPitch, pitchRange(orbit), dt);
    orbitYaw = wrapAngle(yaw_ - want);
    place(gameObject(), *target, clearance_, p.position, yaw_, orbitPitch, orbit, dt);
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
    clearance_.reset();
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
    place(gameObject(), *target, clearance_, p.position, yaw_, orbitPitch, orbit, dt);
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
