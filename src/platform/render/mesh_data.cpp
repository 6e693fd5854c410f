/*
 * Builds triangle meshes in memory, either the basic solids or a checked list of vertices and
 * indices. Everything passes through addTriangle, which gives each triangle three vertices of its
 * own with one flat normal. The round solids first lay out a profile of radius and height, which
 * addLathe turns about the Y axis. Adding triangles leaves the bounds alone, so each builder ends
 * with computeBounds.
 */
#include "platform/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tv {

void MeshData::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no direction, and dividing by its length would give NaN normals,
    // so it gets one that points up.
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    const auto base = static_cast<uint32_t>(positions.size());
    for (const Vec3& p : {a, b, c}) {
        positions.push_back(p);
        normals.push_back(n);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// Splits along the diagonal from a to c. The corners must go round in order and lie in one plane,
// or the halves get different normals.
void MeshData::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void MeshData::computeBounds() {
    // An empty mesh gets a zero box, since there is no first point to start from.
    if (positions.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    boundsMin = boundsMax = positions[0];
    for (const Vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

MeshData makeBox() {
    MeshData m;
    const float h = 0.5f;
    // Each face: corners ordered so that (b-a)x(c-a) points outwards.
    const Vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                       {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Checking this face: from p[0], (0, 1, 0) x (1, 1, 0) = (0, 0, -1), which is out of the box.
    m.addQuad(p[0], p[3], p[2], p[1]);  // -Z
    m.addQuad(p[4], p[5], p[6], p[7]);  // +Z
    m.addQuad(p[0], p[4], p[7], p[3]);  // -X
    m.addQuad(p[1], p[2], p[6], p[5]);  // +X
    m.addQuad(p[3], p[7], p[6], p[2]);  // +Y
    m.addQuad(p[0], p[1], p[5], p[4]);  // -Y
    m.computeBounds();
    return m;
}

namespace {
Vec3 ringPoint(float radius, float y, int i, int segments) {
    // The last step, i = segments, is a full turn and lands on the first point again to within
    // rounding, which closes the ring.
    const float a = static_cast<float>(i) / static_cast<float>(segments) * 6.2831853f;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// A surface of revolution through the profile points (radius, height), bottom to top.
void addLathe(MeshData& m, const std::vector<Vec2>& profile, int segments) {
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        for (int i = 0; i < segments; ++i) {
            const Vec3 a = ringPoint(profile[k].x, profile[k].y, i, segments);
            const Vec3 b = ringPoint(profile[k].x, profile[k].y, i + 1, segments);
            const Vec3 c = ringPoint(profile[k + 1].x, profile[k + 1].y, i + 1, segments);
            const Vec3 d = ringPoint(profile[k + 1].x, profile[k + 1].y, i, segments);
            // Degenerate caps at the poles collapse to one triangle.
            if (profile[k].x < 1e-6f) m.addTriangle(a, d, c);
            else if (profile[k + 1].x < 1e-6f) m.addTriangle(a, c, b);
            else m.addQuad(a, d, c, b);
        }
    }
}
}  // namespace

MeshData makeCylinder(int segments) {
    segments = std::clamp(segments, 3, 64);
    MeshData m;
    // Radius 0.5 and height 2, from -1 to 1. The profile starts and ends on the axis, which makes
    // the flat caps.
    addLathe(m, {{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, segments);
    m.computeBounds();
    return m;
}

MeshData makeSphere(int rings, int segments) {
    rings = std::clamp(rings, 2, 32);
    segments = std::clamp(segments, 3, 64);
    std::vector<Vec2> profile;
    for (int k = 0; k <= rings; ++k) {
        const float a = -1.5707963f + 3.1415927f * static_cast<float>(k) / static_cast<float>(rings);
        // The angle runs from -90 to 90 degrees: 2 rings give (0, -0.5), (0.5, 0) and (0, 0.5).
        // Both ends are set to exactly 0 because cos of a rounded angle is only close to it, and
        // addLathe looks for poles by radius.
        profile.push_back({k == 0 || k == rings ? 0.0f : 0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    MeshData m;
    addLathe(m, profile, segments);
    m.computeBounds();
    return m;
}

MeshData makeCapsule(int rings, int segments) {
    rings = std::clamp(rings, 1, 16);
    segments = std::clamp(segments, 3, 64);
    std::vector<Vec2> profile;
    // Bottom half sphere, the straight middle, the top half sphere.
    for (int k = 0; k <= rings; ++k) {
        const float a = -1.5707963f + 1.5707963f * static_cast<float>(k) / static_cast<float>(rings);
        profile.push_back({k == 0 ? 0.0f : 0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)});
    }
    // The bottom half ends at (0.5, -0.5) and this one starts at (0.5, 0.5), so the step between
    // them forms the straight wall. The whole is 2 high, from -1 to 1.
    for (int k = 0; k <= rings; ++k) {
        const float a = 1.5707963f * static_cast<float>(k) / static_cast<float>(rings);
        profile.push_back({k == rings ? 0.0f : 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    MeshData m;
    addLathe(m, profile, segments);
    m.computeBounds();
    return m;
}

MeshData makePlane() {
    MeshData m;
    const float h = 5;
    // A square of 10 by 10 at height 0. This corner order makes the normal +Y, so it faces up.
    m.addQuad({-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
    m.computeBounds();
    return m;
}

// Vertices shared between triangles are copied for each one, so shading is flat, and a vertex that
// no triangle uses does not widen the bounds. A failure returns an empty mesh and drops the
// triangles added so far.
MeshData makeMeshFromData(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return MeshData{};
    };
    if (vertices.empty()) return fail("the mesh has no vertices");
    if (triangles.empty() || triangles.size() % 3 != 0)
        return fail("triangles must be a non-empty list of index triples, got " + std::to_string(triangles.size()) + " indices");
    MeshData m;
    for (size_t i = 0; i < triangles.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const int idx = triangles[i + k];
            // The sign is tested before the cast, which would turn -1 into a huge index. With 4
            // vertices the valid indices are 0 to 3, so a 4 in the first triple reports triangle
            // 0, vertex 4 of 4.
            if (idx < 0 || static_cast<size_t>(idx) >= vertices.size())
                return fail("triangle " + std::to_string(i / 3) + " uses vertex " + std::to_string(idx) +
                            " of " + std::to_string(vertices.size()));
        }
        m.addTriangle(vertices[static_cast<size_t>(triangles[i])], vertices[static_cast<size_t>(triangles[i + 1])],
                      vertices[static_cast<size_t>(triangles[i + 2])]);
    }
    m.computeBounds();
    return m;
}

}  // namespace tv
