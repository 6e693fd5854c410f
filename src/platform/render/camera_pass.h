#pragma once
// The draw of one camera into the bound framebuffer: shadows, opaque batches and renderers,
// blended glass and markers, then particles. Made for each camera and frame.
#include <string>
#include <vector>

#include "platform/render/render_view.h"

namespace tv {

class Camera;
class GlShader;
class InstanceBuffer;
class GpuMesh;
class Light;
class MaterialLibrary;
class MeshInstances;
class ParticleRenderer;
class ParticleSystem;
class RenderBatches;
class ShadowPass;
class SkinnedDrawer;
class SkyPass;
struct Material;
struct RenderStats;

/// What a camera's draw reads and uses; everything outlives the pass.
struct CameraPassInputs {
    GlShader& lit;
    ShadowPass& shadows;
    ParticleRenderer& particleRenderer;
    const RenderBatches& batches;
    const MeshInstances& instances;  ///< this frame's moving renderers
    InstanceBuffer& instanceBuffer;
    MaterialLibrary* materials;
    const std::vector<Light*>& lights;
    const std::vector<Camera*>& cameras;  ///< every camera, active or not: they decide which lights are whose
    const std::vector<ParticleSystem*>& particles;
    SkinnedDrawer* skinned = nullptr;  ///< the people; null draws none
    SkyPass* sky = nullptr;            ///< null leaves the background colour
};

class CameraPass {
public:
    CameraPass(const CameraPassInputs& in, RenderStats& stats) : in_(in), stats_(stats) {}

    void render(const Camera& cam, int width, int height, bool allowShadows);

private:
    void setLitUniforms(GlShader& lit, const Camera& cam, const RenderView& view, const SunLight& sun, const Mat4& shadowViewProj,
                        bool shadows);
    void drawOpaque(const RenderView& view, const Camera& cam, GlShader& shader, bool depthOnly);
    void drawBlended(const RenderView& view, const Camera& cam);
    void drawParticles(const RenderView& view);
    void setMaterialSlots(GlShader& shader, const std::vector<std::string>& materials);
    void setMaterialSlots(GlShader& shader, const std::vector<const Material*>& materials, bool opaque);
    /// One call for `count` copies from `first` on (a call each with instancing off).
    void submit(GpuMesh& mesh, int first, int count, bool depthOnly);

    const CameraPassInputs& in_;
    RenderStats& stats_;
    bool toTexture_ = false;
    std::vector<const Material*> slotScratch_;
};

}  // namespace tv
