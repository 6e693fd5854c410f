/*
 * Draws one camera's picture into the framebuffer bound by the caller: the sun's shadow map if
 * wanted, then opaque geometry, sky, blended copies and particles. Opaque and blended drawing both
 * collect instance records into one shared buffer, upload it once and then draw ranges of it, so
 * each must finish its draws before the next clears the records. GL state is shared as well:
 * render() sets depth and culling up front, and the later stages put back the depth and blend
 * state they change.
 */
#include "platform/render/camera_pass.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/gl_shader.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instances.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/render_batches.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/shadow_pass.h"
#include "platform/render/skinned_draw.h"
#include "platform/render/sky_pass.h"

namespace tv {

namespace {
Vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void CameraPass::render(const Camera& cam, int width, int height, bool allowShadows) {
    toTexture_ = cam.renderToTexture;
    // A height of 0 would divide by zero.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    const RenderView view = makeRenderView(cam, aspect);
    const SunLight sun = findSun(cam, in_.lights, in_.cameras);
    // All three must agree: the caller, the sun itself and a quality level of at least 1.
    const bool shadows = allowShadows && sun.shadows && RenderSettings::qualityLevel >= 1;
    Mat4 shadowViewProj(1);
    GLint fbo = 0;
    // Remembered because the target may be a texture's framebuffer rather than the screen; it is
    // bound again, with its viewport, once the shadow map is drawn.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    if (shadows) {
        in_.shadows.render(view, sun, shadowViewProj, [this](const RenderView& sunView, GlShader& depth) {
            // With the viewing camera's own mask, layers it does not draw would cast no shadows.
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
    // Clockwise triangles are the front ones here, the reverse of OpenGL's default.
    glFrontFace(GL_CW);
    // The skinned shader goes first because setLitUniforms() leaves its shader bound, and
    // drawOpaque() below needs the lit one.
    if (in_.skinned && in_.skinned->ready()) setLitUniforms(in_.skinned->litShader(), cam, view, sun, shadowViewProj, shadows);
    setLitUniforms(in_.lit, cam, view, sun, shadowViewProj, shadows);
    drawOpaque(view, cam, in_.lit, false);
    glDisable(GL_CULL_FACE);
    // The sky fills what the city left uncovered (cheaper than under it); the top-view minimap
    // keeps its flat background.
    if (in_.sky && !cam.orthographic && !cam.renderToTexture) {
        in_.sky->draw(view, sun, Vec3(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b));
        // Uniforms go to the bound program: the glass after this is drawn with the lit one.
        in_.lit.use();
    }
    drawBlended(view, cam);
    drawParticles(view);
}

void CameraPass::setLitUniforms(GlShader& lit, const Camera& cam, const RenderView& view, const SunLight& sun,
                                const Mat4& shadowViewProj, bool shadows) {
    lit.use();
    lit.set("uViewProj", view.viewProj);
    lit.set("uShadowViewProj", shadowViewProj);
    lit.set("uSunDir", sun.direction);
    lit.set("uSunColor", sun.color);
    const Color& amb = RenderSettings::ambientLight;
    lit.set("uAmbient", Vec3(amb.r, amb.g, amb.b));
    lit.set("uSkyTint", RenderSettings::skyTint);
    lit.set("uGroundTint", RenderSettings::groundTint);
    lit.set("uCameraPos", view.position);
    lit.set("uFogColor", Vec3(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b));
    // Fog hides the far cut; the top-view minimap has none.
    lit.set("uFogStart", cam.orthographic ? 1e9f : view.farDistance * 0.45f);
    // With a far distance of 1000, fog starts at 450 and is full at 980, just before the cut.
    lit.set("uFogEnd", cam.orthographic ? 2e9f : view.farDistance * 0.98f);
    lit.set("uShadows", shadows ? 1 : 0);
    // Sampler 1 matches the texture unit bound below. Unit 0 is made active again afterwards for
    // code that binds textures without choosing a unit.
    lit.set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? in_.shadows.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
}

// Looks the names up and passes the pointers to the other overload. The scratch list is reused to
// save an allocation per draw, so its contents last only until the next use.
void CameraPass::setMaterialSlots(GlShader& shader, const std::vector<std::string>& names) {
    std::vector<const Material*>& found = slotScratch_;
    found.clear();
    for (const std::string& n : names) found.push_back(in_.materials ? in_.materials->find(n) : nullptr);
    setMaterialSlots(shader, found, true);
}

// Fills the per-slot colour, pattern and unlit arrays that an instance's slot number picks from.
// Materials past kSlotsPerBatch are ignored, and a null one is drawn plain white. The shader must
// already be bound, since glUniform1fv writes to the current program.
void CameraPass::setMaterialSlots(GlShader& shader, const std::vector<const Material*>& materials, bool opaque) {
    Vec4 colors[kSlotsPerBatch];
    Vec4 patterns[kSlotsPerBatch];
    float unlit[kSlotsPerBatch] = {};
    const size_t n = std::min<size_t>(materials.size(), kSlotsPerBatch);
    for (size_t i = 0; i < n; ++i) {
        const Material* m = materials[i];
        colors[i] = m ? toVec4(m->color) : Vec4(1);
        if (opaque) colors[i].a = 1;
        unlit[i] = m && m->unlit ? 1.0f : 0.0f;
        patterns[i] = m ? Vec4(static_cast<float>(m->pattern), m->patternWidth, m->patternHeight, 0) : Vec4(0, 1, 1, 0);
    }
    shader.setArray("uColors", colors, static_cast<int>(n));
    shader.setArray("uPattern", patterns, static_cast<int>(n));
    glUniform1fv(shader.location("uUnlit"), static_cast<GLsizei>(n), unlit);
}

// Draws records first to first + count - 1. For 5 copies, instancing makes one call of 5;
// otherwise there are 5 calls of one record each. Triangles come out the same: a mesh of 36
// indices adds 12 * 5 = 60. Shadow and texture calls are also part of the drawCalls total.
void CameraPass::submit(GpuMesh& mesh, int first, int count, bool depthOnly) {
    const int calls = RenderSettings::instancing ? 1 : count;
    const int perCall = RenderSettings::instancing ? count : 1;
    for (int i = 0; i < calls; ++i) mesh.drawInstances(in_.instanceBuffer, first + i * perCall, perCall);
    stats_.drawCalls += calls;
    if (depthOnly) stats_.shadowDrawCalls += calls;
    if (toTexture_) stats_.textureDrawCalls += calls;
    stats_.triangles += mesh.indexCount() / 3 * count;
}

void CameraPass::drawOpaque(const RenderView& view, const Camera& cam, GlShader& shader, bool depthOnly) {
    // Cull everything first, so the pass uploads its copies once, then draw.
    const Frustum frustum(view.viewProj);
    std::vector<InstanceRecord>& records = in_.instanceBuffer.records();
    records.clear();
    struct Draw {
        GpuMesh* mesh;
        const StaticBatch* batch;  ///< set for a static batch,
        const MeshGroup* group;    ///< else the copies' group
        int first, count;
    };
    std::vector<Draw> draws;
    for (const RenderBatches::GpuBatch& b : in_.batches.batches()) {
        if (!cam.drawsLayer(b.cpu.layer)) continue;
        // Measured to the nearest point of the box, so a large cell stays while any part of it is
        // in range. The depth pass skips this test because its view is the sun's, not the
        // viewer's.
        if (!depthOnly && distanceToBox(view.position, b.cpu.boundsMin, b.cpu.boundsMax) >
                              std::min(cam.cullDistance(b.cpu.layer), view.farDistance))
            continue;
        if (!frustum.intersects(b.cpu.boundsMin, b.cpu.boundsMax)) continue;
        draws.push_back({b.mesh.get(), &b.cpu, nullptr, static_cast<int>(records.size()), 1});
        // A static batch takes one default record, so it is drawn as a range of one like any group
        // of copies.
        records.push_back({});
    }
    for (const MeshInstances* set : {&in_.batches.staticInstances(), &in_.instances}) {
        for (const MeshGroup& g : set->groups()) {
            const int first = static_cast<int>(records.size());
            for (const MeshCopy& c : g.copies) {
                if (depthOnly && !c.castShadows) continue;
                if (!cam.drawsLayer(c.layer)) continue;
                if (!depthOnly && distanceToBox(view.position, c.boundsMin, c.boundsMax) >
                                      std::min(cam.cullDistance(c.layer), view.farDistance))
                    continue;
                if (!frustum.intersects(c.boundsMin, c.boundsMax)) continue;
                records.push_back({c.world, c.slot});
            }
            // The group's surviving copies lie side by side in the buffer, which lets one Draw
            // cover them all.
            const int count = static_cast<int>(records.size()) - first;
            if (count > 0) draws.push_back({g.mesh, nullptr, &g, first, count});
        }
    }
    if (draws.empty()) return;
    // The city's cells nearest first, so the depth test throws away what they hide before
    // it is shaded.
    auto nearness = [&](const Draw& d) { return d.batch ? distanceToBox(view.position, d.batch->boundsMin, d.batch->boundsMax) : 1e30f; };
    // Groups of copies count as 1e30 away and so follow the batches, in the order they were
    // collected: batches at 40 and 10 m and one group are drawn as 10, 40, group.
    std::stable_sort(draws.begin(), draws.end(), [&](const Draw& a, const Draw& b) { return nearness(a) < nearness(b); });
    // Must come after the last record is added and before the first draw reads the buffer.
    in_.instanceBuffer.upload();
    for (const Draw& d : draws) {
        if (!depthOnly) {
            if (d.batch) setMaterialSlots(shader, d.batch->materials);
            else setMaterialSlots(shader, d.group->materials, true);
        }
        submit(*d.mesh, d.first, d.count, depthOnly);
        if (d.batch) ++stats_.batchesDrawn;
        else stats_.renderersDrawn += d.count;
    }
    if (in_.skinned) in_.skinned->draw(view, cam, depthOnly, shader, stats_);
}

void CameraPass::drawBlended(const RenderView& view, const Camera& cam) {
    // Glass, then markers over everything; far to near so glass behind glass blends right.
    // Order matters here, so each copy keeps a call of its own.
    struct Item {
        const BlendedCopy* c;
        float d;
    };
    std::vector<Item> items;
    for (const BlendedCopy& c : in_.instances.blended()) {
        if (!cam.drawsLayer(c.layer)) continue;
        // Column 3 of the matrix is the copy's origin, so sorting goes by that point and not by
        // the nearest surface.
        items.push_back({&c, glm::length(Vec3(c.world[3]) - view.position)});
    }
    if (items.empty()) return;
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // Glass at 5 and 20 m and a marker at 50 m are drawn as 20, 5, marker.
        return a.c->material->overlay != b.c->material->overlay ? !a.c->material->overlay : a.d > b.d;
    });
    std::vector<InstanceRecord>& records = in_.instanceBuffer.records();
    records.clear();
    // Written in sorted order, so item i below is record i. Slot 0 fits because each copy is drawn
    // with a list of one material.
    for (const Item& it : items) records.push_back({it.c->world, 0});
    in_.instanceBuffer.upload();
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones but write no depth, so they do not cut out
    // what is drawn after them.
    glDepthMask(GL_FALSE);
    std::vector<const Material*>& one = slotScratch_;
    for (size_t i = 0; i < items.size(); ++i) {
        const BlendedCopy& c = *items[i].c;
        // Needs no switching back inside the loop, since the sort puts all overlays last.
        if (c.material->overlay) glDisable(GL_DEPTH_TEST);
        one.assign(1, c.material);
        // Not opaque, so the material's own alpha is kept.
        setMaterialSlots(in_.lit, one, false);
        submit(*c.mesh, static_cast<int>(i), 1, false);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Comes last and leaves depth unwritten, so particles are hidden by solid geometry but not by each
// other. The renderer's return value is added to the draw call counts.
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
