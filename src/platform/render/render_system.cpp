/*
 * Tracks the drawable components of the loaded scene and draws them through OpenGL. sceneLoaded()
 * collects the components already there and registers as observer, so later additions and removals
 * arrive by callback until sceneUnloading(). Drawing also needs attachContext() to have succeeded,
 * and detachContext() must run before destruction. Each draw() brings the static batches up to
 * date and gathers the dynamic copies once, then renders texture cameras, screen cameras and
 * canvases in that order, with counts going to stats_.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <cassert>

#include <epoxy/gl.h>

#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/camera_pass.h"
#include "platform/render/gl_shader.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_resources.h"
#include "platform/render/render_target.h"
#include "platform/render/shaders.h"
#include "platform/render/shadow_pass.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/world_text.h"
#include "platform/scene/game_object.h"
#include "platform/ui/ui_painter.h"

namespace tv {

namespace {
template <class T>
void eraseValue(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine), meshCache_(engine.log()) {}

// Creates the helpers and then initialises them one by one, stopping at the first failure. ready_
// is set only at the end, so after a failure draw() and drawOverlay() return at once.
bool RenderSystem::attachContext(std::string* error) {
    lit_ = std::make_unique<GlShader>();
    shadows_ = std::make_unique<ShadowPass>();
    ui_ = std::make_unique<UiRenderer>();
    particleRenderer_ = std::make_unique<ParticleRenderer>();
    worldTextRenderer_ = std::make_unique<WorldTextRenderer>();
    instanceBuffer_ = std::make_unique<InstanceBuffer>();
    if (!lit_->build(shaders::kLitVertex, shaders::kLitFragment, error)) return false;
    if (!shadows_->init(error)) return false;
    if (!ui_->init(error) || !particleRenderer_->init(error) || !worldTextRenderer_->init(error)) return false;
    if (!skinned_.init(error)) return false;
    ready_ = true;
    batches_.markDirty();
    return true;
}

void RenderSystem::detachContext() {
    // Lowered first, because the members released below are dereferenced by the drawing methods
    // without a check of their own.
    ready_ = false;
    batches_.releaseGpu();
    instances_ = {};
    meshCache_.clear();
    skinned_.release();
    instanceBuffer_.reset();
    targets_.clear();
    lit_.reset();
    shadows_.reset();
    ui_.reset();
    particleRenderer_.reset();
    worldTextRenderer_.reset();
}

RenderSystem::~RenderSystem() {
    // scene_ is still set if no unload came first, and the scene would be left with a dangling
    // observer.
    if (scene_) scene_->removeObserver(this);
    // Without a current context the driver may not take GL calls; the window detaches first.
    assert(!ready_ && "RenderSystem destroyed with live GL objects: did the window call detachContext()?");
}

// Sizes are raised to at least 1, so a window reporting 0 x 0 gives 1 x 1 and later divisions by
// the height stay defined.
void RenderSystem::setViewport(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void RenderSystem::sceneLoaded(Scene& scene) {
    scene_ = &scene;
    materials_ = materialLibrary(scene);
    meshes_ = meshLibrary(scene);
    // The observer reports only later additions, so the loop below picks up the components the
    // scene already has.
    scene.addObserver(this);
    for (Component* c : scene.components()) {
        if (c && !c->isDestroyed()) track(*c);
    }
}

// Drops the raw component pointers, which must not outlive the scene. The render targets go too,
// as they are keyed by the ids of its objects. The GL context stays attached for the next scene.
void RenderSystem::sceneUnloading(Scene& scene) {
    scene.removeObserver(this);
    scene_ = nullptr;
    batches_.clear();
    instances_ = {};
    cameras_.clear();
    lights_.clear();
    particles_.clear();
    worldTexts_.clear();
    targets_.clear();
    skinned_.clear();
}

// Files a component under the first type that matches and ignores other kinds. componentRemoved()
// has to test the same types in the same order; a type added here but not there would leave a
// dangling pointer in its list.
void RenderSystem::track(Component& c) {
    if (auto* r = dynamic_cast<MeshRenderer*>(&c)) {
        batches_.add(*r);
    } else if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(&c)) {
        skinned_.add(*s);
    } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
        cameras_.push_back(cam);
    } else if (auto* l = dynamic_cast<Light*>(&c)) {
        lights_.push_back(l);
    } else if (auto* p = dynamic_cast<ParticleSystem*>(&c)) {
        particles_.push_back(p);
    } else if (auto* t = dynamic_cast<WorldText*>(&c)) {
        worldTexts_.push_back(t);
    }
}

void RenderSystem::componentAdded(Component& c) { track(c); }

void RenderSystem::componentRemoved(Component& c) {
    if (auto* r = dynamic_cast<MeshRenderer*>(&c)) {
        batches_.remove(*r);
    } else if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(&c)) {
        skinned_.remove(*s);
    } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
        eraseValue(cameras_, cam);
        // The picture belongs to the camera's object, so it is freed along with the camera.
        targets_.erase(cam->gameObject().id());
    } else if (auto* l = dynamic_cast<Light*>(&c)) {
        eraseValue(lights_, l);
    } else if (auto* p = dynamic_cast<ParticleSystem*>(&c)) {
        eraseValue(particles_, p);
    } else if (auto* t = dynamic_cast<WorldText*>(&c)) {
        eraseValue(worldTexts_, t);
    }
}

void RenderSystem::objectActiveChanged(GameObject& o) {
    // Only static batches care: everything else checks its active flag when drawn.
    batches_.objectActiveChanged(o);
}

// Bundles the shared state for one camera's pass; the width and height must be those of the
// framebuffer already bound by the caller. World texts follow the pass and are left out of
// render-to-texture pictures.
void RenderSystem::renderCamera(const Camera& cam, int width, int height, bool allowShadows) {
    const CameraPassInputs in{*lit_,      *shadows_,       *particleRenderer_, batches_, instances_,
                              *instanceBuffer_, materials_, lights_,   cameras_,  particles_, &skinned_};
    CameraPass(in, stats_).render(cam, width, height, allowShadows);
    if (!cam.renderToTexture && !worldTexts_.empty()) {
        const RenderView view = makeRenderView(cam, static_cast<float>(width) / static_cast<float>(std::max(1, height)));
        stats_.drawCalls += worldTextRenderer_->draw(worldTexts_, view);
    }
}

void RenderSystem::draw(Scene& scene) {
    // The tracked lists describe scene_ alone, so a call for another scene draws nothing.
    if (!ready_ || &scene != scene_) return;
    // Reset here and not in drawOverlay(), so an overlay drawn after the frame adds to the same
    // counts.
    stats_ = {};
    // Has to come before rebuild(): the static instances are built through this cache, and the
    // dirty mark makes them be gathered again in this same frame.
    if (meshCache_.dropIfChanged(meshes_)) batches_.markDirty();
    batches_.rebuild(meshes_, materials_, meshCache_);
    stats_.staticBatches = static_cast<int>(batches_.batches().size());
    // Once a frame, for every camera and pass.
    instances_.gather(batches_.dynamicRenderers(), materials_, meshes_, meshCache_);

    std::vector<Camera*> cams;
    for (Camera* c : cameras_) {
        if (c->isActiveAndEnabled()) cams.push_back(c);
    }
    // Lower depths are drawn first, and equal depths keep their order of registration: depths 1,
    // 0, 1 give the 0, then the first 1, then the second.
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Pictures first (the minimap), so the interface can show them this frame.
    renderTextureCameras(cams);
    renderScreenCameras(cams);
    canvasList_.clear();
    paintCanvases(scene, width_, height_, canvasList_);
    drawOverlay(canvasList_);
}

void RenderSystem::renderTextureCameras(const std::vector<Camera*>& cams) {
    for (Camera* c : cams) {
        if (!c->renderToTexture) continue;
        auto& target = targets_[c->gameObject().id()];
        if (!target) target = std::make_unique<RenderTarget>();
        // A requested size of 4096 gives 2048 and one of 4 gives 16. A camera whose target reports
        // failure is skipped.
        if (!target->ensure(std::clamp(c->textureSize, 16, 2048))) continue;
        target->bind();
        glClearColor(c->backgroundColor.r, c->backgroundColor.g, c->backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The target is square, so the aspect ratio is 1. Shadows are turned off for these
        // pictures.
        renderCamera(*c, target->size(), target->size(), false);
    }
}

void RenderSystem::renderScreenCameras(const std::vector<Camera*>& cams) {
    // The texture cameras leave their own framebuffer and viewport behind, so both are set back to
    // the window's.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    bool cleared = false;
    for (Camera* c : cams) {
        if (c->renderToTexture) continue;
        if (!cleared) {
            glClearColor(c->backgroundColor.r, c->backgroundColor.g, c->backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            cleared = true;
        } else {
            // Later cameras clear depth only: they draw over the picture so far without being
            // hidden by its depth values.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        renderCamera(*c, width_, height_, true);
    }
    // With no active screen camera the window still gets a plain background, not leftovers of an
    // earlier frame.
    if (!cleared) {
        glClearColor(0.08f, 0.09f, 0.11f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

void RenderSystem::drawOverlay(const UiDrawList& list) {
    if (!ready_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // The interface names a camera picture by the id of the camera's object. An id without a
    // target resolves to 0, which is no texture in GL.
    stats_.drawCalls += ui_->draw(list, width_, height_, [this](uint64_t id) -> GLuint {
        auto it = targets_.find(id);
        return it == targets_.end() || !it->second ? 0 : it->second->texture();
    });
    ui_->collectUnused();
}

std::vector<uint8_t> RenderSystem::readPixels(int& width, int& height) const {
    width = width_;
    height = height_;
    // Four bytes per pixel: 1280 x 720 takes 3,686,400 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows are packed without padding, to match the size of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TV_REGISTER_SYSTEM(RenderSystem, true)

}  // namespace tv
