#pragma once
// Vector maths shared by every layer: glm types plus the few conversions the game needs.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear colour with opacity, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

/// Euler angles in degrees, applied Z then X then Y (yaw last), the usual convention for a Y-up world.
Quat quatFromEuler(const Vec3& degrees);
/// Inverse of quatFromEuler; each angle in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
/// Distance in metres between two world positions.
inline float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
/// Turns `from` towards `to` along the shortest arc by at most maxDegrees.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle between two rotations in degrees, 0..180.
float angleBetween(const Quat& a, const Quat& b);
/// Moves `current` towards `target` by at most maxDelta.
float moveTowards(float current, float target, float maxDelta);

}  // namespace tv
