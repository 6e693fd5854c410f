/*
 * Expands live particles into quads on the CPU and draws them with one shader and one vertex
 * buffer. Init must succeed, with a GL context current, before draw is called. Each draw rebuilds
 * the vertex list from all active systems and uploads it whole. The vertex shader receives the
 * camera's right and up vectors along with each corner offset.
 */
#include "platform/render/particle_renderer.h"

#include <cstddef>

#include "platform/render/particle_system.h"
#include "platform/render/shaders.h"

namespace tv {

// The ids stay 0 when init never got past the shader, so nothing is deleted then; otherwise the GL
// context must still be current.
ParticleRenderer::~ParticleRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool ParticleRenderer::init(std::string* error) {
    if (!shader_.build(shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at this moment, so the buffer is bound first.
    // Locations 0 to 3 must match the inputs of the particle shader.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, centre)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, size)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return true;
}

int ParticleRenderer::draw(const std::vector<ParticleSystem*>& systems, const Mat4& viewProj, const Vec3& right,
                           const Vec3& up) {
    vertices_.clear();
    static const Vec2 kCorners[6] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                     {-0.5f, -0.5f}, {0.5f, 0.5f},  {-0.5f, 0.5f}};
    for (const ParticleSystem* ps : systems) {
        if (!ps->isActiveAndEnabled()) continue;
        for (const Particle& p : ps->particles()) {
            // ParticleSystem::simulate keeps lifetimes at 0.01 or more, so this cannot divide by
            // zero.
            const float t = p.age / p.lifetime;
            const Color c = ps->colorAt(t);
            const float s = ps->sizeAt(t);
            // Two triangles per particle without an index buffer: 100 particles make 600 vertices.
            for (const Vec2& k : kCorners) vertices_.push_back({p.position, k, s, {c.r, c.g, c.b, c.a}});
        }
    }
    if (vertices_.empty()) return 0;
    shader_.use();
    shader_.set("uViewProj", viewProj);
    shader_.set("uRight", right);
    shader_.set("uUp", up);
    glBindVertexArray(vao_);
    // Binding the vertex array does not restore the GL_ARRAY_BUFFER binding, which glBufferData
    // below needs.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    return 1;
}

}  // namespace tv
