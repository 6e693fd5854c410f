#pragma once
// Vertex and index buffers on the GPU. One vertex layout for everything lit: position, normal
// and a material slot (the batches pick each vertex's colour from a table by slot). Every draw
// is instanced: each copy's model matrix and slot offset come from an instance buffer, so a
// static batch is one copy at the identity and a moving mesh is one call for all its copies.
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

/// Per-copy vertex data: model matrix (columns) and a slot added to the vertices' own.
struct InstanceRecord {
    Mat4 model{1};
    float slot = 0;
};

/// A stream of instance records, filled and uploaded once per pass.
class InstanceBuffer {
public:
    InstanceBuffer() = default;
    ~InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    std::vector<InstanceRecord>& records() { return records_; }
    /// Sends the records to the GPU; earlier draws keep the data they were given.
    void upload();
    uint32_t id() const { return buffer_; }

private:
    uint32_t buffer_ = 0;  // GL names are held in our own types, so this header needs no GL
    std::vector<InstanceRecord> records_;
};

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const std::vector<LitVertex>& vertices, const std::vector<uint32_t>& indices);
    /// Keeps the mesh's bounds for culling its copies.
    void upload(const MeshData& mesh);
    /// Draws copies first .. first + count - 1 of the buffer's uploaded records in one call.
    void drawInstances(const InstanceBuffer& instances, int first, int count);
    bool empty() const { return count_ == 0; }
    int32_t indexCount() const { return count_; }
    const Vec3& boundsMin() const { return boundsMin_; }
    const Vec3& boundsMax() const { return boundsMax_; }

private:
    void release();
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    int32_t count_ = 0;
    Vec3 boundsMin_{0}, boundsMax_{0};
    bool instanceAttribs_ = false;
};

}  // namespace tv
