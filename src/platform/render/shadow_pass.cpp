/*
 * Draws the depth of the scene as the sun sees it into a square map. init has to succeed before
 * render, which makes sure of the map, fits a box of fixed size around the view, and leaves the
 * drawing to the caller's callback. The matrix handed back belongs to that map, so both must be
 * used together.
 */
#include "platform/render/shadow_pass.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl_shader.h"
#include "platform/render/render_target.h"
#include "platform/render/shaders.h"

namespace tv {

namespace {
constexpr int kShadowMapSize = 2048;  ///< Pixels per side. [Limit: 512..4096]
constexpr float kShadowRadius = 70;   ///< Metres around the view covered by shadows.

Mat4 sunViewProj(const RenderView& view, const SunLight& sun) {
    // An up vector almost parallel to the sun's direction would make the look-at matrix
    // degenerate, so Z takes over when the sun is nearly overhead.
    const Vec3 helperUp = std::fabs(sun.direction.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightRot = glm::lookAtLH(Vec3(0), sun.direction, helperUp);
    Vec3 c = Vec3(lightRot * Vec4(view.position + view.forward * (kShadowRadius * 0.5f), 1));
    // Snap to whole shadow texels so edges do not crawl as the camera moves.
    const float texel = 2 * kShadowRadius / static_cast<float>(kShadowMapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The depth range reaches 300 to either side of the centre, so casters well outside the shadow
    // radius towards the sun still count.
    const Mat4 proj = glm::orthoLH_NO(c.x - kShadowRadius, c.x + kShadowRadius, c.y - kShadowRadius,
                                      c.y + kShadowRadius, c.z - 300, c.z + 300);
    return proj * lightRot;
}
}  // namespace

ShadowPass::ShadowPass() : depth_(std::make_unique<GlShader>()), map_(std::make_unique<ShadowMap>()) {}

ShadowPass::~ShadowPass() = default;

bool ShadowPass::init(std::string* error) { return depth_->build(shaders::kDepthVertex, shaders::kDepthFragment, error); }

bool ShadowPass::render(const RenderView& view, const SunLight& sun, Mat4& shadowViewProj,
                        const DrawCasters& drawCasters) {
    if (!map_->ensure(kShadowMapSize)) return false;
    shadowViewProj = sunViewProj(view, sun);
    map_->bind();
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the sun, so lit surfaces do not shadow
    // themselves.
    glPolygonOffset(2.0f, 2.0f);
    depth_->use();
    depth_->set("uViewProj", shadowViewProj);
    // The copy lets casters cull against the sun's matrix, while its position stays the camera's.
    RenderView sv = view;
    sv.viewProj = shadowViewProj;
    drawCasters(sv, *depth_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

GLuint ShadowPass::texture() const { return map_->texture(); }

}  // namespace tv
