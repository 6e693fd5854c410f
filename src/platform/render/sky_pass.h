#pragma once
// The sky behind a perspective camera: a gradient from the fog's colour at the horizon to a
// deeper blue overhead, with the sun. Drawn after the city's opaque pass at the far plane, so
// only the uncovered pixels pay for it.
#include <memory>
#include <string>

#include "platform/base/math.h"

namespace tv {

class GlShader;
struct RenderView;
struct SunLight;

class SkyPass {
public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    bool init(std::string* error);
    /// `horizon` is the camera's background (the fog's colour too).
    void draw(const RenderView& view, const SunLight& sun, const Vec3& horizon);

    /// The colour overhead for a horizon colour: deeper and bluer.
    static Vec3 zenithFor(const Vec3& horizon);

private:
    std::unique_ptr<GlShader> shader_;
    unsigned vao_ = 0;
};

}  // namespace tv
