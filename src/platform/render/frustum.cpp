/*
 * Culls world boxes against six planes taken from a view-projection matrix, and measures and
 * transforms such boxes.
 */
#include "platform/render/frustum.h"

#include <cmath>

namespace tv {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix combined (Gribb and Hartmann); glm is column-major.
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    // A point is in clip space when -w <= x <= w, and likewise for y and z. So x + w >= 0 becomes
    // row 3 plus row 0, and each plane's normal points inwards.
    planes_ = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
               row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vec4& p : planes_) {
        const float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
}

// Errs towards visible: a box outside the frustum near one of its corners can still pass, as no
// single plane has it wholly outside.
bool Frustum::intersects(const Vec3& lo, const Vec3& hi) const {
    for (const Vec4& p : planes_) {
        // The corner furthest along the plane normal.
        const Vec3 v(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
}

float distanceToBox(const Vec3& p, const Vec3& lo, const Vec3& hi) {
    const Vec3 q = glm::clamp(p, lo, hi);
    return glm::length(p - q);
}

void transformBox(const Mat4& m, const Vec3& lo, const Vec3& hi, Vec3& outMin, Vec3& outMax) {
    const Vec3 centre = (lo + hi) * 0.5f;
    const Vec3 half = (hi - lo) * 0.5f;
    const Vec3 c = Vec3(m * Vec4(centre, 1));
    Vec3 e(0);
    for (int i = 0; i < 3; ++i) {
        // Absolute values add up the reach of each local axis: half sizes of 1 turned 45 degrees
        // about Y reach 0.707 + 0.707 = 1.414 along X.
        for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * half[j];
    }
    outMin = c - e;
    outMax = c + e;
}

}  // namespace tv
