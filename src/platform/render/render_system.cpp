#include "platform/render/render_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/gl_shader.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_resources.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_target.h"
#include "platform/render/shaders.h"
#include "platform/render/ui_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/ui_painter.h"

namespace tv {

namespace {
// Quality 0 trades distance for speed; level 1 draws everything the cameras ask for.
constexpr float kCheapDrawDistance = 0.55f;  ///< Share of the far limit at quality 0. [0..1]
constexpr int kShadowMapSize = 2048;         ///< Pixels per side. [512..4096]
constexpr float kShadowRadius = 70;          ///< Metres around the view covered by shadows.

Vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

template <class T>
void eraseValue(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {}

bool RenderSystem::attachContext(std::string* error) {
    lit_ = std::make_unique<GlShader>();
    depth_ = std::make_unique<GlShader>();
    ui_ = std::make_unique<UiRenderer>();
    particleRenderer_ = std::make_unique<ParticleRenderer>();
    shadowMap_ = std::make_unique<ShadowMap>();
    if (!lit_->build(shaders::kLitVertex, shaders::kLitFragment, error)) return false;
    if (!depth_->build(shaders::kDepthVertex, shaders::kDepthFragment, error)) return false;
    if (!ui_->init(error) || !particleRenderer_->init(error)) return false;
    ready_ = true;
    staticsDirty_ = true;
    return true;
}

void RenderSystem::detachContext() {
    ready_ = false;
    batches_.clear();
    gpuMeshes_.clear();
    targets_.clear();
    lit_.reset();
    depth_.reset();
    shadowMap_.reset();
    ui_.reset();
    particleRenderer_.reset();
    staticsDirty_ = true;
    meshVersion_ = 0;
}

RenderSystem::~RenderSystem() {
    if (scene_) scene_->removeObserver(this);
    // Without a current context the driver may not take GL calls; the window detaches first.
    assert(!ready_ && "RenderSystem destroyed with live GL objects: did the window call detachContext()?");
}

void RenderSystem::setViewport(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void RenderSystem::sceneLoaded(Scene& scene) {
    scene_ = &scene;
    materials_ = materialLibrary(scene);
    meshes_ = meshLibrary(scene);
    scene.addObserver(this);
    for (Component* c : scene.components()) {
        if (c && !c->isDestroyed()) track(*c);
    }
}

void RenderSystem::sceneUnloading(Scene& scene) {
    scene.removeObserver(this);
    scene_ = nullptr;
    dynamicRenderers_.clear();
    staticRenderers_.clear();
    staticRevisions_.clear();
    cameras_.clear();
    lights_.clear();
    particles_.clear();
    batches_.clear();
    targets_.clear();
    staticsDirty_ = true;
}

void RenderSystem::track(Component& c) {
    if (auto* r = dynamic_cast<MeshRenderer*>(&c)) {
        // Code sets the static flag after adding the component; rebuildStatics sorts them out.
        dynamicRenderers_.insert(r);
    } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
        cameras_.push_back(cam);
    } else if (auto* l = dynamic_cast<Light*>(&c)) {
        lights_.push_back(l);
    } else if (auto* p = dynamic_cast<ParticleSystem*>(&c)) {
        particles_.push_back(p);
    }
}

void RenderSystem::componentAdded(Component& c) { track(c); }

void RenderSystem::componentRemoved(Component& c) {
    if (auto* r = dynamic_cast<MeshRenderer*>(&c)) {
        if (staticRenderers_.erase(r)) {
            staticRevisions_.erase(r);
            staticsDirty_ = true;
        }
        dynamicRenderers_.erase(r);
    } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
        eraseValue(cameras_, cam);
        targets_.erase(cam->gameObject().id());
    } else if (auto* l = dynamic_cast<Light*>(&c)) {
        eraseValue(lights_, l);
    } else if (auto* p = dynamic_cast<ParticleSystem*>(&c)) {
        eraseValue(particles_, p);
    }
}

void RenderSystem::objectActiveChanged(GameObject& o) {
    // Only static batches care: everything else checks its active flag when drawn.
    for (const auto& c : o.components()) {
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && staticRenderers_.count(r)) staticsDirty_ = true;
    }
    if (!o.children().empty() && !staticRenderers_.empty()) staticsDirty_ = true;
}

void RenderSystem::rebuildStatics() {
    // Renderers whose static flag changed move between the two sets.
    for (auto it = dynamicRenderers_.begin(); it != dynamicRenderers_.end();) {
        if ((*it)->isStatic) {
            staticRenderers_.insert(*it);
            staticsDirty_ = true;
            it = dynamicRenderers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = staticRenderers_.begin(); it != staticRenderers_.end();) {
        if (!(*it)->isStatic) {
            dynamicRenderers_.insert(*it);
            staticRevisions_.erase(*it);
            staticsDirty_ = true;
            it = staticRenderers_.erase(it);
        } else {
            ++it;
        }
    }
    for (MeshRenderer* r : staticRenderers_) {
        auto it = staticRevisions_.find(r);
        if (it == staticRevisions_.end() || it->second != r->revision()) {
            staticRevisions_[r] = r->revision();
            staticsDirty_ = true;
        }
    }
    if (!staticsDirty_ || !meshes_) return;
    staticsDirty_ = false;
    std::vector<StaticItem> items;
    items.reserve(staticRenderers_.size());
    for (MeshRenderer* r : staticRenderers_) {
        if (!r->isActiveAndEnabled()) continue;
        auto mesh = meshes_->find(r->mesh);
        if (!mesh) continue;
        items.push_back({mesh, r->gameObject().localToWorld(), r->material, std::clamp(r->layer, 0, 31)});
    }
    // Creation order keeps batches the same from run to run.
    std::sort(items.begin(), items.end(), [](const StaticItem& a, const StaticItem& b) { return a.material < b.material; });
    batches_.clear();
    for (StaticBatch& b : buildStaticBatches(items)) {
        GpuBatch g;
        g.mesh = std::make_unique<GpuMesh>();
        g.mesh->upload(b.vertices, b.indices);
        b.vertices.clear();
        b.vertices.shrink_to_fit();
        b.indices.clear();
        b.indices.shrink_to_fit();
        g.cpu = std::move(b);
        batches_.push_back(std::move(g));
    }
}

void RenderSystem::uploadMeshesIfChanged() {
    if (!meshes_ || meshes_->version() == meshVersion_) return;
    meshVersion_ = meshes_->version();
    gpuMeshes_.clear();
    staticsDirty_ = true;
}

GpuMesh* RenderSystem::meshFor(const std::string& name) {
    auto it = gpuMeshes_.find(name);
    if (it != gpuMeshes_.end()) return it->second.get();
    auto data = meshes_ ? meshes_->find(name) : nullptr;
    if (!data) {
        // Remember the miss so a bad name costs one log line, not one a frame.
        engine_.log().error("renderer: no mesh named '" + name + "'");
        gpuMeshes_[name] = nullptr;
        return nullptr;
    }
    auto mesh = std::make_unique<GpuMesh>();
    mesh->upload(*data);
    return (gpuMeshes_[name] = std::move(mesh)).get();
}

RenderSystem::View RenderSystem::makeView(const Camera& cam, float aspect) const {
    View v;
    const GameObject& o = cam.gameObject();
    v.position = o.position();
    const Quat q = o.rotation();
    v.forward = q * Vec3(0, 0, 1);
    v.up = q * Vec3(0, 1, 0);
    v.right = q * Vec3(1, 0, 0);
    v.farDistance = std::max(cam.nearClipPlane + 0.01f, cam.farClipPlane);
    if (RenderSettings::qualityLevel <= 0 && !cam.renderToTexture) v.farDistance *= kCheapDrawDistance;
    const float nearPlane = std::max(0.01f, cam.nearClipPlane);
    // The world is left-handed (+Z forward), so the view and projection are too.
    v.view = glm::lookAtLH(v.position, v.position + v.forward, v.up);
    if (cam.orthographic) {
        const float h = std::max(0.01f, cam.orthographicSize);
        v.proj = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, v.farDistance);
    } else {
        v.proj = glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)), aspect, nearPlane,
                                       v.farDistance);
    }
    v.viewProj = v.proj * v.view;
    return v;
}

RenderSystem::Sun RenderSystem::findSun() const {
    Sun s;
    s.direction = glm::normalize(Vec3(-0.35f, -0.8f, 0.45f));
    s.color = Vec3(1.0f, 0.96f, 0.88f);
    s.shadows = true;
    for (const Light* l : lights_) {
        if (!l->directional || !l->isActiveAndEnabled()) continue;
        s.direction = glm::normalize(l->gameObject().forward());
        s.color = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
        s.shadows = l->shadows;
        break;
    }
    return s;
}

bool RenderSystem::visible(const View& view, const Camera& cam, int layer, const Vec3& lo, const Vec3& hi) const {
    if (!cam.drawsLayer(layer)) return false;
    const float limit = std::min(cam.cullDistance(layer), view.farDistance);
    if (distanceToBox(view.position, lo, hi) > limit) return false;
    return Frustum(view.viewProj).intersects(lo, hi);
}

void RenderSystem::setMaterialSlots(GlShader& shader, const std::vector<std::string>& names) {
    Vec4 colors[kSlotsPerBatch];
    float unlit[kSlotsPerBatch] = {};
    const size_t n = std::min<size_t>(names.size(), kSlotsPerBatch);
    for (size_t i = 0; i < n; ++i) {
        const Material* m = materials_ ? materials_->find(names[i]) : nullptr;
        colors[i] = m ? toVec4(m->color) : Vec4(1);
        colors[i].a = 1;  // batches are opaque
        unlit[i] = m && m->unlit ? 1.0f : 0.0f;
    }
    shader.setArray("uColors", colors, static_cast<int>(n));
    glUniform1fv(shader.location("uUnlit"), static_cast<GLsizei>(n), unlit);
}

void RenderSystem::drawOpaque(const View& view, const Camera& cam, GlShader& shader, bool depthOnly) {
    shader.set("uModel", Mat4(1));
    const Frustum frustum(view.viewProj);
    for (GpuBatch& b : batches_) {
        if (!cam.drawsLayer(b.cpu.layer)) continue;
        if (!depthOnly && distanceToBox(view.position, b.cpu.boundsMin, b.cpu.boundsMax) >
                              std::min(cam.cullDistance(b.cpu.layer), view.farDistance))
            continue;
        if (!frustum.intersects(b.cpu.boundsMin, b.cpu.boundsMax)) continue;
        if (!depthOnly) setMaterialSlots(shader, b.cpu.materials);
        b.mesh->draw();
        ++stats_.drawCalls;
        ++stats_.batchesDrawn;
        stats_.triangles += b.mesh->indexCount() / 3;
    }
    for (MeshRenderer* r : dynamicRenderers_) {
        if (!r->isActiveAndEnabled()) continue;
        const Material* m = materials_ ? &materials_->get(r->material) : nullptr;
        if (m && (m->color.a < 0.999f || m->overlay)) continue;
        if (depthOnly && !r->castShadows) continue;
        const int layer = std::clamp(r->layer, 0, 31);
        if (!cam.drawsLayer(layer)) continue;
        auto data = meshes_ ? meshes_->find(r->mesh) : nullptr;
        GpuMesh* mesh = meshFor(r->mesh);
        if (!mesh || !data) continue;
        const Mat4 world = r->gameObject().localToWorld();
        Vec3 lo, hi;
        transformBox(world, data->boundsMin, data->boundsMax, lo, hi);
        if (!depthOnly && distanceToBox(view.position, lo, hi) > std::min(cam.cullDistance(layer), view.farDistance))
            continue;
        if (!frustum.intersects(lo, hi)) continue;
        shader.set("uModel", world);
        if (!depthOnly) setMaterialSlots(shader, {r->material});
        mesh->draw();
        ++stats_.drawCalls;
        ++stats_.renderersDrawn;
        stats_.triangles += mesh->indexCount() / 3;
    }
}

void RenderSystem::drawBlended(const View& view, const Camera& cam) {
    // Glass, then markers over everything; far to near so glass behind glass blends right.
    struct Item {
        MeshRenderer* r;
        float d;
        bool overlay;
    };
    std::vector<Item> items;
    for (MeshRenderer* r : dynamicRenderers_) {
        if (!r->isActiveAndEnabled() || !materials_) continue;
        const Material& m = materials_->get(r->material);
        if (m.color.a >= 0.999f && !m.overlay) continue;
        if (!cam.drawsLayer(std::clamp(r->layer, 0, 31))) continue;
        items.push_back({r, glm::length(r->gameObject().position() - view.position), m.overlay});
    }
    if (items.empty()) return;
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.overlay != b.overlay ? !a.overlay : a.d > b.d;
    });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& it : items) {
        GpuMesh* mesh = meshFor(it.r->mesh);
        if (!mesh) continue;
        if (it.overlay) glDisable(GL_DEPTH_TEST);
        lit_->set("uModel", it.r->gameObject().localToWorld());
        const Material& m = materials_->get(it.r->material);
        Vec4 c = toVec4(m.color);
        float unlit = m.unlit ? 1.0f : 0.0f;
        lit_->setArray("uColors", &c, 1);
        glUniform1fv(lit_->location("uUnlit"), 1, &unlit);
        mesh->draw();
        ++stats_.drawCalls;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void RenderSystem::renderShadows(const View& view, const Sun& sun, Mat4& shadowViewProj) {
    if (!shadowMap_->ensure(kShadowMapSize)) return;
    const Vec3 helperUp = std::fabs(sun.direction.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightRot = glm::lookAtLH(Vec3(0), sun.direction, helperUp);
    Vec3 c = Vec3(lightRot * Vec4(view.position + view.forward * (kShadowRadius * 0.5f), 1));
    // Snap to whole shadow texels so edges do not crawl as the camera moves.
    const float texel = 2 * kShadowRadius / static_cast<float>(kShadowMapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const Mat4 proj = glm::orthoLH_NO(c.x - kShadowRadius, c.x + kShadowRadius, c.y - kShadowRadius,
                                      c.y + kShadowRadius, c.z - 300, c.z + 300);
    shadowViewProj = proj * lightRot;
    shadowMap_->bind();
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 2.0f);
    depth_->use();
    depth_->set("uViewProj", shadowViewProj);
    View sv = view;
    sv.viewProj = shadowViewProj;
    Camera all;  // a camera that draws every layer, for the sun's view
    drawOpaque(sv, all, *depth_, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void RenderSystem::renderCamera(const Camera& cam, int width, int height, bool allowShadows) {
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    const View view = makeView(cam, aspect);
    const Sun sun = findSun();
    const bool shadows = allowShadows && sun.shadows && RenderSettings::qualityLevel >= 1;
    Mat4 shadowViewProj(1);
    GLint fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    if (shadows) {
        renderShadows(view, sun, shadowViewProj);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
        glViewport(0, 0, width, height);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    lit_->use();
    lit_->set("uViewProj", view.viewProj);
    lit_->set("uShadowViewProj", shadowViewProj);
    lit_->set("uSunDir", sun.direction);
    lit_->set("uSunColor", sun.color);
    const Color& amb = RenderSettings::ambientLight;
    lit_->set("uAmbient", Vec3(amb.r, amb.g, amb.b));
    lit_->set("uCameraPos", view.position);
    lit_->set("uFogColor", Vec3(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b));
    // Fog hides the far cut; the top-view minimap has none.
    lit_->set("uFogStart", cam.orthographic ? 1e9f : view.farDistance * 0.45f);
    lit_->set("uFogEnd", cam.orthographic ? 2e9f : view.farDistance * 0.98f);
    lit_->set("uShadows", shadows ? 1 : 0);
    lit_->set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_->texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    drawOpaque(view, cam, *lit_, false);
    glDisable(GL_CULL_FACE);
    drawBlended(view, cam);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    stats_.drawCalls += particleRenderer_->draw(particles_, view.viewProj, view.right, view.up);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void RenderSystem::draw(Scene& scene) {
    if (!ready_ || &scene != scene_) return;
    stats_ = {};
    uploadMeshesIfChanged();
    rebuildStatics();
    stats_.staticBatches = static_cast<int>(batches_.size());

    std::vector<Camera*> cams;
    for (Camera* c : cameras_) {
        if (c->isActiveAndEnabled()) cams.push_back(c);
    }
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Pictures first (the minimap), so the interface can show them this frame.
    for (Camera* c : cams) {
        if (!c->renderToTexture) continue;
        auto& target = targets_[c->gameObject().id()];
        if (!target) target = std::make_unique<RenderTarget>();
        if (!target->ensure(std::clamp(c->textureSize, 16, 2048))) continue;
        target->bind();
        glClearColor(c->backgroundColor.r, c->backgroundColor.g, c->backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderCamera(*c, target->size(), target->size(), false);
    }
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
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        renderCamera(*c, width_, height_, true);
    }
    if (!cleared) {
        glClearColor(0.08f, 0.09f, 0.11f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    canvasList_.clear();
    paintCanvases(scene, width_, height_, canvasList_);
    drawOverlay(canvasList_);
}

void RenderSystem::drawOverlay(const UiDrawList& list) {
    if (!ready_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    stats_.drawCalls += ui_->draw(list, width_, height_, [this](uint64_t id) -> GLuint {
        auto it = targets_.find(id);
        return it == targets_.end() || !it->second ? 0 : it->second->texture();
    });
    ui_->collectUnused();
}

std::vector<uint8_t> RenderSystem::readPixels(int& width, int& height) const {
    width = width_;
    height = height_;
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TV_REGISTER_SYSTEM(RenderSystem, true)

}  // namespace tv
