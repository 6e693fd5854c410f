#include "platform/render/sky_pass.h"

#include <epoxy/gl.h>

#include "platform/render/gl_shader.h"
#include "platform/render/render_view.h"
#include "platform/render/shaders.h"

namespace tv {

SkyPass::SkyPass() : shader_(std::make_unique<GlShader>()) {}

SkyPass::~SkyPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyPass::init(std::string* error) {
    if (!shader_->build(shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    // The core profile draws nothing without a vertex array, even one with no buffers.
    glGenVertexArrays(1, &vao_);
    return true;
}

Vec3 SkyPass::zenithFor(const Vec3& horizon) { return horizon * Vec3(0.52f, 0.66f, 0.92f) + Vec3(0.0f, 0.02f, 0.06f); }

void SkyPass::draw(const RenderView& view, const SunLight& sun, const Vec3& horizon) {
    shader_->use();
    shader_->set("uInvViewProj", glm::inverse(view.viewProj));
    shader_->set("uCameraPos", view.position);
    shader_->set("uSunDir", sun.direction);
    shader_->set("uSunColor", sun.color);
    shader_->set("uHorizon", horizon);
    shader_->set("uZenith", zenithFor(horizon));
    // At the far plane, only where nothing was drawn.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace tv
