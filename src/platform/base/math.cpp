/*
 * Converts between Euler angles and quaternions and steps rotations and numbers towards a target
 * without overshooting. Quaternions are normalized on the way in or out, and inputs to asin and
 * acos are clamped, since rounding slightly past 1 would give NaN.
 */
#include "platform/base/math.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {
float wrapDegrees(float a) {
    // fmod keeps the sign, so -30 stays -30 here and becomes 330 below.
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Snap values that round to 360 so callers always see [0, 360).
    if (a >= 359.9999f) a = 0.0f;
    return a;
}
}  // namespace

Quat quatFromEuler(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerFromQuat(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of Y * X * Z; X comes from the m[2][1] term.
    const glm::mat3 m = glm::mat3_cast(q);
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about 0.8 degrees of straight up or down, both arguments of these atan2 calls
    // approach zero and the angles become noise.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole yaw into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    Quat target = to;
    if (glm::dot(from, to) < 0) target = -to;  // shortest arc
    // The fraction of the arc to cover: 30 of 90 degrees gives 1/3.
    return glm::normalize(glm::slerp(from, target, maxDegrees / angle));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace tv
