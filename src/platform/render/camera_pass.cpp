#include "platform/render/camera_pass.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/gl_shader.h"
#include "platform/render/gpu_mesh_cache.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/render_batches.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/shadow_pass.h"
#include "platform/scene/game_object.h"

namespace tv {

namespace {
Vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void CameraPass::render(const Camera& cam, int width, int height, bool allowShadows) {
    toTexture_ = cam.renderToTexture;
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    const RenderView view = makeRenderView(cam, aspect);
    const SunLight sun = findSun(cam, in_.lights, in_.cameras);
    const bool shadows = allowShadows && sun.shadows && RenderSettings::qualityLevel >= 1;
    Mat4 shadowViewProj(1);
    GLint fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    if (shadows) {
        in_.shadows.render(view, sun, shadowViewProj, [this](const RenderView& sunView, GlShader& depth) {
            Camera all;  // a camera that draws every layer, for the sun's view
            drawOpaque(sunView, all, depth, true);
        });
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
        glViewport(0, 0, width, height);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    setLitUniforms(cam, view, sun, shadowViewProj, shadows);
    drawOpaque(view, cam, in_.lit, false);
    glDisable(GL_CULL_FACE);
    drawBlended(view, cam);
    drawParticles(view);
}

void CameraPass::setLitUniforms(const Camera& cam, const RenderView& view, const SunLight& sun,
                                const Mat4& shadowViewProj, bool shadows) {
    GlShader& lit = in_.lit;
    lit.use();
    lit.set("uViewProj", view.viewProj);
    lit.set("uShadowViewProj", shadowViewProj);
    lit.set("uSunDir", sun.direction);
    lit.set("uSunColor", sun.color);
    const Color& amb = RenderSettings::ambientLight;
    lit.set("uAmbient", Vec3(amb.r, amb.g, amb.b));
    lit.set("uCameraPos", view.position);
    lit.set("uFogColor", Vec3(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b));
    // Fog hides the far cut; the top-view minimap has none.
    lit.set("uFogStart", cam.orthographic ? 1e9f : view.farDistance * 0.45f);
    lit.set("uFogEnd", cam.orthographic ? 2e9f : view.farDistance * 0.98f);
    lit.set("uShadows", shadows ? 1 : 0);
    lit.set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? in_.shadows.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
}

void CameraPass::setMaterialSlots(GlShader& shader, const std::vector<std::string>& names) {
    Vec4 colors[kSlotsPerBatch];
    float unlit[kSlotsPerBatch] = {};
    const size_t n = std::min<size_t>(names.size(), kSlotsPerBatch);
    for (size_t i = 0; i < n; ++i) {
        const Material* m = in_.materials ? in_.materials->find(names[i]) : nullptr;
        colors[i] = m ? toVec4(m->color) : Vec4(1);
        colors[i].a = 1;  // batches are opaque
        unlit[i] = m && m->unlit ? 1.0f : 0.0f;
    }
    shader.setArray("uColors", colors, static_cast<int>(n));
    glUniform1fv(shader.location("uUnlit"), static_cast<GLsizei>(n), unlit);
}

void CameraPass::drawOpaque(const RenderView& view, const Camera& cam, GlShader& shader, bool depthOnly) {
    shader.set("uModel", Mat4(1));
    const Frustum frustum(view.viewProj);
    for (const RenderBatches::GpuBatch& b : in_.batches.batches()) {
        if (!cam.drawsLayer(b.cpu.layer)) continue;
        if (!depthOnly && distanceToBox(view.position, b.cpu.boundsMin, b.cpu.boundsMax) >
                              std::min(cam.cullDistance(b.cpu.layer), view.farDistance))
            continue;
        if (!frustum.intersects(b.cpu.boundsMin, b.cpu.boundsMax)) continue;
        if (!depthOnly) setMaterialSlots(shader, b.cpu.materials);
        b.mesh->draw();
        countDraw(depthOnly);
        ++stats_.batchesDrawn;
        stats_.triangles += b.mesh->indexCount() / 3;
    }
    for (MeshRenderer* r : in_.batches.dynamicRenderers()) {
        if (!r->isActiveAndEnabled()) continue;
        const Material* m = in_.materials ? &in_.materials->get(r->material) : nullptr;
        if (m && (m->color.a < 0.999f || m->overlay)) continue;
        if (depthOnly && !r->castShadows) continue;
        const int layer = std::clamp(r->layer, 0, 31);
        if (!cam.drawsLayer(layer)) continue;
        auto data = in_.meshes ? in_.meshes->find(r->mesh) : nullptr;
        GpuMesh* mesh = in_.meshCache.get(r->mesh, in_.meshes);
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
        countDraw(depthOnly);
        ++stats_.renderersDrawn;
        stats_.triangles += mesh->indexCount() / 3;
    }
}

void CameraPass::drawBlended(const RenderView& view, const Camera& cam) {
    // Glass, then markers over everything; far to near so glass behind glass blends right.
    struct Item {
        MeshRenderer* r;
        float d;
        bool overlay;
    };
    std::vector<Item> items;
    for (MeshRenderer* r : in_.batches.dynamicRenderers()) {
        if (!r->isActiveAndEnabled() || !in_.materials) continue;
        const Material& m = in_.materials->get(r->material);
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
        GpuMesh* mesh = in_.meshCache.get(it.r->mesh, in_.meshes);
        if (!mesh) continue;
        if (it.overlay) glDisable(GL_DEPTH_TEST);
        in_.lit.set("uModel", it.r->gameObject().localToWorld());
        const Material& m = in_.materials->get(it.r->material);
        Vec4 c = toVec4(m.color);
        float unlit = m.unlit ? 1.0f : 0.0f;
        in_.lit.setArray("uColors", &c, 1);
        glUniform1fv(in_.lit.location("uUnlit"), 1, &unlit);
        mesh->draw();
        countDraw(false);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void CameraPass::countDraw(bool depthOnly) {
    ++stats_.drawCalls;
    if (depthOnly) ++stats_.shadowDrawCalls;
    if (toTexture_) ++stats_.textureDrawCalls;
}

void CameraPass::drawParticles(const RenderView& view) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const int n = in_.particleRenderer.draw(in_.particles, view.viewProj, view.right, view.up);
    stats_.drawCalls += n;
    if (toTexture_) stats_.textureDrawCalls += n;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace tv
