/*
 * Sends a frame's drawing to an off-screen target, then puts it into the default framebuffer
 * through a smoothing shader. init must succeed once before the first frame; after that each frame
 * runs begin, the drawing, then finish, which takes its size and texture from the target that
 * begin prepared.
 */
#include "platform/render/edge_smoothing.h"

#include <epoxy/gl.h>

#include "platform/render/gl_shader.h"
#include "platform/render/render_target.h"
#include "platform/render/shaders.h"

namespace tv {

EdgeSmoothing::EdgeSmoothing() : shader_(std::make_unique<GlShader>()), frame_(std::make_unique<RenderTarget>()) {}

EdgeSmoothing::~EdgeSmoothing() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool EdgeSmoothing::init(std::string* error) {
    if (!shader_->build(shaders::kScreenVertex, shaders::kSmoothFragment, error)) return false;
    // This vertex array stays without attributes: a core profile refuses to draw with none bound,
    // even when the draw reads no buffers.
    glGenVertexArrays(1, &vao_);
    return true;
}

bool EdgeSmoothing::begin(int width, int height) {
    if (!frame_->ensure(width, height)) return false;
    frame_->bind();
    return true;
}

void EdgeSmoothing::finish() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame_->width(), frame_->height());
    // With depth testing and blending off, the triangle replaces every pixel. Only depth testing
    // is turned back on below; blending stays off.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    shader_->use();
    shader_->set("uFrame", 0);
    shader_->set("uTexel", Vec3(1.0f / static_cast<float>(frame_->width()), 1.0f / static_cast<float>(frame_->height()), 0));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame_->texture());
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace tv
