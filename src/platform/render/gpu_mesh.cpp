/*
 * Owns the vertex, index and instance buffers and issues the instanced draws. A pass fills the
 * instance records and uploads them before any drawInstances call, which then points the mesh's
 * vertex array at a range of them. A mesh is uploaded before it is drawn, and can be uploaded
 * again into the same GL objects.
 */
#include "platform/render/gpu_mesh.h"

#include <cstddef>
#include <type_traits>

#include <epoxy/gl.h>

#include "platform/render/mesh_data.h"

namespace tv {

// The headers hold GL names and counts as plain integers, and their addresses go straight to GL
// calls, so the types must be identical.
static_assert(std::is_same_v<GLuint, uint32_t> && std::is_same_v<GLsizei, int32_t>);

namespace {
// Attribute locations of the instance data; the shaders use the same numbers.
constexpr GLuint kModelAttrib = 3;  // four columns: 3..6
constexpr GLuint kSlotAttrib = 7;
}  // namespace

InstanceBuffer::~InstanceBuffer() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

void InstanceBuffer::upload() {
    if (!buffer_) glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // A fresh store each pass: the driver keeps the old one for draws still in flight.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(records_.size() * sizeof(InstanceRecord)),
                 records_.empty() ? nullptr : records_.data(), GL_STREAM_DRAW);
}

GpuMesh::~GpuMesh() { release(); }

// Zeroing the names makes a second release harmless and lets upload create the objects afresh. The
// instance flag is cleared as well, because a new vertex array starts with those attributes
// disabled.
void GpuMesh::release() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = vbo_ = ibo_ = 0;
    count_ = 0;
    instanceAttribs_ = false;
}

void GpuMesh::upload(const std::vector<LitVertex>& vertices, const std::vector<uint32_t>& indices) {
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // The index buffer binding is recorded in the vertex array, so the other branch gets it
        // back by binding the array alone. The GL_ARRAY_BUFFER binding is not recorded and has to
        // be made again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(offsetof(LitVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(offsetof(LitVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(offsetof(LitVertex, slot)));
    } else {
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LitVertex)), vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    count_ = static_cast<GLsizei>(indices.size());
}

void GpuMesh::upload(const MeshData& mesh) {
    std::vector<LitVertex> v(mesh.positions.size());
    // Every vertex gets slot 0, so the slot in the instance record alone picks a copy's material.
    // The normals must be as many as the positions.
    for (size_t i = 0; i < v.size(); ++i) v[i] = {mesh.positions[i], mesh.normals[i], 0};
    upload(v, mesh.indices);
    boundsMin_ = mesh.boundsMin;
    boundsMax_ = mesh.boundsMax;
}

void GpuMesh::drawInstances(const InstanceBuffer& instances, int first, int count) {
    // Nothing is drawn for an empty mesh, for a count of zero or less, or before the instance
    // buffer's first upload.
    if (!count_ || count <= 0 || !instances.id()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances.id());
    // The enabled state and the divisor live in the vertex array, so they are set once per mesh. A
    // divisor of 1 moves on one record per copy instead of per vertex.
    if (!instanceAttribs_) {
        for (GLuint a = kModelAttrib; a <= kSlotAttrib; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        instanceAttribs_ = true;
    }
    // GL 3.3 has no base instance, so the copies' offset goes into the pointers.
    const auto stride = static_cast<GLsizei>(sizeof(InstanceRecord));
    const size_t base = static_cast<size_t>(first) * sizeof(InstanceRecord);
    // A mat4 attribute takes four locations, one for each column. With first = 2, column 1 starts
    // two whole records plus 16 bytes into the buffer.
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(kModelAttrib + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceRecord, model) + c * sizeof(Vec4)));
    }
    glVertexAttribPointer(kSlotAttrib, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceRecord, slot)));
    glDrawElementsInstanced(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace tv
