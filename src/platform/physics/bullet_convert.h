/*
 * Converts vectors, rotations and positions with rotations between glm and Bullet; no scale is
 * carried.
 */
#pragma once
// glm <-> Bullet conversions; included by platform sources only.
#include <btBulletDynamicsCommon.h>

#include "platform/base/math.h"

namespace tv {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Quat takes w first while Bullet's constructor takes it last, so the order differs from toBt.
inline Quat toGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

}  // namespace tv
