#pragma once
// Vertex and index buffers on the GPU. One vertex layout for everything lit: position, normal
// and a material slot (the batches pick each vertex's colour from a table by slot).
#include <cstdint>
#include <vector>

#include "platform/base/math.h"

namespace tv {

struct MeshData;

struct LitVertex {
    Vec3 position;
    Vec3 normal;
    float slot;
};

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const std::vector<LitVertex>& vertices, const std::vector<uint32_t>& indices);
    void upload(const MeshData& mesh);
    void draw() const;
    bool empty() const { return count_ == 0; }
    int32_t indexCount() const { return count_; }

private:
    void release();
    // GL names and counts in our own types, so that this header needs no GL.
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    int32_t count_ = 0;
};

}  // namespace tv
