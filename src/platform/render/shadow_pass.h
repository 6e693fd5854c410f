#pragma once
// The sun's depth picture around the view, for the lit shader's shadows.
#include <functional>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "platform/base/math.h"
#include "platform/render/render_view.h"

namespace tv {

class GlShader;
class ShadowMap;

class ShadowPass {
public:
    ShadowPass();
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    bool init(std::string* error);
    /// Draws the casters into the shadow map as the sun sees them; false (nothing drawn) if
    /// the map cannot be made. Leaves the shadow map's framebuffer bound.
    using DrawCasters = std::function<void(const RenderView& sunView, GlShader& depthShader)>;
    bool render(const RenderView& view, const SunLight& sun, Mat4& shadowViewProj, const DrawCasters& drawCasters);
    GLuint texture() const;

private:
    std::unique_ptr<GlShader> depth_;
    std::unique_ptr<ShadowMap> map_;
};

}  // namespace tv
