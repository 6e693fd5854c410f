#include "platform/vehicles/follow_cameras.h"

#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

namespace {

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

float approachYaw(float current, float target, float maxStep) {
    float d = std::fmod(target - current + 540.0f, 360.0f) - 180.0f;
    if (std::abs(d) <= maxStep) return target;
    return current + (d > 0 ? maxStep : -maxStep);
}

/// Puts the camera `distance` behind and `height` above the pivot, looking at it.
void place(GameObject& camera, const Vec3& pivot, float yaw, float distance, float height, float lookHeight) {
    const Vec3 back = quatFromEuler({0, yaw, 0}) * Vec3(0, 0, -distance);
    const Vec3 pos = pivot + back + Vec3(0, height, 0);
    const Vec3 look = pivot + Vec3(0, lookHeight, 0) - pos;
    camera.setPosition(pos);
    if (glm::length(look) > 1e-4f) camera.setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

}  // namespace

void PlayerFollowCamera::lateUpdate() {
    if (!target) return;
    const Pose p = blendedPose(*this, *target);
    const float want = yawOf(p.rotation) + orbitYaw;
    yaw_ = snap_ ? want : approachYaw(yaw_, want, turnSpeed * deltaTime());
    snap_ = false;
    place(gameObject(), p.position, yaw_, distance, height, lookHeight);
}

void PlayerFollowCamera::describe(ComponentSchema<PlayerFollowCamera>& s) {
    s.field("target", &PlayerFollowCamera::target)
        .field("distance", &PlayerFollowCamera::distance).above(0)
        .field("height", &PlayerFollowCamera::height).atLeast(0)
        .field("lookHeight", &PlayerFollowCamera::lookHeight)
        .field("turnSpeed", &PlayerFollowCamera::turnSpeed).above(0);
}

void VehicleFollowCamera::awake() {
    if (extraViews == 0) extraViews = static_cast<int>(viewPoints.size());
}

void VehicleFollowCamera::lateUpdate() {
    if (!target) return;
    const Pose p = blendedPose(*this, *target);
    if (view > 0 && view <= static_cast<int>(viewPoints.size()) && viewPoints[size_t(view - 1)]) {
        // Extra views ride on the car; the point's own pose follows the car's blended pose.
        const GameObject& point = *viewPoints[size_t(view - 1)];
        const Quat inv = glm::inverse(target->rotation());
        gameObject().setPosition(p.position + p.rotation * (inv * (point.position() - target->position())));
        gameObject().setRotation(p.rotation * (inv * point.rotation()));
        return;
    }
    const float want = yawOf(p.rotation);
    yaw_ = snap_ ? want : approachYaw(yaw_, want, turnSpeed * deltaTime());
    snap_ = false;
    const float farther = 1.0f + 0.5f * static_cast<float>(std::max(0, view));
    place(gameObject(), p.position, yaw_, distance * farther, height * farther, lookHeight);
}

void VehicleFollowCamera::describe(ComponentSchema<VehicleFollowCamera>& s) {
    s.field("target", &VehicleFollowCamera::target)
        .field("view", &VehicleFollowCamera::view).atLeast(0)
        .field("extraViews", &VehicleFollowCamera::extraViews).atLeast(0)
        .field("viewPoints", &VehicleFollowCamera::viewPoints)
        .field("distance", &VehicleFollowCamera::distance).above(0)
        .field("height", &VehicleFollowCamera::height).atLeast(0)
        .field("lookHeight", &VehicleFollowCamera::lookHeight)
        .field("turnSpeed", &VehicleFollowCamera::turnSpeed).above(0);
}

TV_REGISTER_COMPONENT(PlayerFollowCamera)
TV_REGISTER_COMPONENT(VehicleFollowCamera)

}  // namespace tv
