#pragma once
// Draws the scene in window mode: cameras by depth, static batches and single renderers with
// shared materials, the sun with optional shadows, particles, render-to-texture cameras (the
// minimap) and the interface. GL work starts once the window hands over its context.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/gpu_mesh_cache.h"
#include "platform/render/mesh_instances.h"
#include "platform/render/render_batches.h"
#include "platform/render/skinned_draw.h"
#include "platform/render/static_batches.h"
#include "platform/ui/ui_draw_list.h"

namespace tv {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class GlShader;
class ShadowPass;
class RenderTarget;
class UiRenderer;
class ParticleRenderer;
class MaterialLibrary;
class MeshLibrary;
class WorldText;
class WorldTextRenderer;

struct RenderStats {
    int drawCalls = 0;         ///< Every pass, the interface included.
    int shadowDrawCalls = 0;   ///< Of those, into the sun's shadow map.
    int textureDrawCalls = 0;  ///< Of those, for render-to-texture cameras (the minimap).
    int batchesDrawn = 0;
    int renderersDrawn = 0;    ///< Mesh copies drawn, however many calls drew them.
    int staticBatches = 0;
    int triangles = 0;
};

class RenderSystem : public EngineSystem, public SceneObserver {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    /// Builds shaders and buffers in the current GL context; false with a message if the
    /// driver lacks what is needed.
    bool attachContext(std::string* error);
    bool ready() const { return ready_; }
    /// Frees every GL object; call while the context is still current.
    void detachContext();
    /// Drawable size in pixels.
    void setViewport(int width, int height);

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void draw(Scene& scene) override;
    /// Extra interface drawn over the frame (pause menu, frame-time overlay).
    void drawOverlay(const UiDrawList& list);

    void componentAdded(Component& c) override;
    void componentRemoved(Component& c) override;
    void objectActiveChanged(GameObject& o) override;

    const RenderStats& stats() const { return stats_; }
    /// Reads the default framebuffer, rows bottom to top, RGBA.
    std::vector<uint8_t> readPixels(int& width, int& height) const;

private:
    void track(Component& c);
    void renderTextureCameras(const std::vector<Camera*>& cams);
    void renderScreenCameras(const std::vector<Camera*>& cams);
    void renderCamera(const Camera& cam, int width, int height, bool allowShadows);

    Engine& engine_;
    Scene* scene_ = nullptr;
    bool ready_ = false;
    int width_ = 1280, height_ = 720;
    MaterialLibrary* materials_ = nullptr;
    MeshLibrary* meshes_ = nullptr;

    RenderBatches batches_;
    SkinnedDrawer skinned_;
    GpuMeshCache meshCache_;
    MeshInstances instances_;
    std::unique_ptr<InstanceBuffer> instanceBuffer_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<WorldText*> worldTexts_;

    std::unique_ptr<GlShader> lit_;
    std::unique_ptr<ShadowPass> shadows_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<ParticleRenderer> particleRenderer_;
    std::unique_ptr<WorldTextRenderer> worldTextRenderer_;
    std::unordered_map<uint64_t, std::unique_ptr<RenderTarget>> targets_;
    UiDrawList canvasList_;
    RenderStats stats_;
};

}  // namespace tv
