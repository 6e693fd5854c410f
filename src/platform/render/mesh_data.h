#pragma once
// Triangle meshes made by code. Every mesh is flat shaded (one normal per face), which is the
// low-poly look of the game and keeps the city's batches simple.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/math.h"

namespace tv {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0};
    Vec3 boundsMax{0};

    size_t triangleCount() const { return indices.size() / 3; }
    /// Appends a triangle with its face normal; the order a, b, c is clockwise seen from outside.
    void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    void addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
    void computeBounds();
};

// Sizes follow the usual editor primitives so scene data reads naturally.
/// 1 m cube centred on the origin.
MeshData makeBox();
/// Diameter 1 m, height 2 m, along Y. [segments: 3..64]
MeshData makeCylinder(int segments = 12);
/// Diameter 1 m. [rings: 2..32, segments: 3..64]
MeshData makeSphere(int rings = 6, int segments = 10);
/// Diameter 1 m, total height 2 m, along Y.
MeshData makeCapsule(int rings = 3, int segments = 10);
/// 10 m by 10 m on the XZ plane, facing up.
MeshData makePlane();
/// A mesh from scene data: corner positions and triangles as index triples. Empty and a
/// message when the data is bad.
MeshData makeMeshFromData(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, std::string* error);

}  // namespace tv
