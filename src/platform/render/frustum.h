#pragma once
// View frustum planes from a view-projection matrix, for culling boxes.
#include <array>

#include "platform/base/math.h"

namespace tv {

class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);
    /// False only when the box lies wholly outside one plane.
    bool intersects(const Vec3& boxMin, const Vec3& boxMax) const;

private:
    std::array<Vec4, 6> planes_{};
};

/// Distance from a point to the nearest point of a box (0 inside).
float distanceToBox(const Vec3& p, const Vec3& boxMin, const Vec3& boxMax);

/// The box that holds a local box after a transform.
void transformBox(const Mat4& m, const Vec3& localMin, const Vec3& localMax, Vec3& outMin, Vec3& outMax);

}  // namespace tv
