#pragma once
// Draws every particle of a frame as camera-facing soft discs in one call.
#include <vector>

#include <epoxy/gl.h>

#include "platform/base/math.h"
#include "platform/render/gl_shader.h"

namespace tv {

class ParticleSystem;

class ParticleRenderer {
public:
    ~ParticleRenderer();
    bool init(std::string* error);
    /// Returns the number of draw calls made (0 or 1).
    int draw(const std::vector<ParticleSystem*>& systems, const Mat4& viewProj, const Vec3& right, const Vec3& up);

private:
    struct Vertex {
        Vec3 centre;
        Vec2 corner;
        float size;
        Vec4 color;
    };
    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace tv
