/*
 * Draws people from GPU meshes that are built when a body shape is first needed and then shared by
 * renderers with the same shape key. init builds the two shaders, and until it has succeeded draw
 * does nothing. draw walks the registered renderers, skips those that are disabled or out of view,
 * and sets matrix, bones and colours before drawing the mesh. Renderers are kept as plain
 * pointers, so one must be removed before it is destroyed. Meshes delete their GL objects when
 * destroyed, so release has to run while the GL context is current.
 */
#include "platform/render/skinned_draw.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>

#include "platform/anim/animator.h"
#include "platform/anim/body_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/gl_shader.h"
#include "platform/render/render_system.h"
#include "platform/render/shaders.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/game_object.h"

namespace tv {

namespace {

// The attribute pointers in upload read this layout by offset, and their locations must match the
// skinned vertex stages. Joints and weights are packed into bytes, so a weight moves in steps of
// 1/255.
struct GpuSkinnedVertex {
    Vec3 position;
    Vec3 normal;
    float slot;
    uint8_t joints[4];
    uint8_t weights[4];
};

// Poses reach past the rest bounds (arms up in a dance, a fall): a margin keeps them drawn.
constexpr float kPoseMargin = 0.8f;
// Beyond this the face is a few pixels: the far mesh, a third of the triangles, looks the same.
constexpr float kNearDetail = 9.0f;

}  // namespace

SkinnedGpuMesh::~SkinnedGpuMesh() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void SkinnedGpuMesh::upload(const SkinnedMeshData& mesh) {
    std::vector<GpuSkinnedVertex> v;
    v.reserve(mesh.vertices.size());
    for (const SkinnedVertex& s : mesh.vertices) {
        GpuSkinnedVertex g{s.position, s.normal, s.slot, {}, {}};
        int sum = 0;
        for (int i = 0; i < 4; ++i) {
            g.joints[i] = s.joints[i];
            g.weights[i] = static_cast<uint8_t>(std::clamp(s.weights[i], 0.0f, 1.0f) * 255.0f + 0.5f);
            sum += g.weights[i];
        }
        // Rounding can make the bytes miss 255, so the first weight takes the difference. Weights
        // of 0.5 and 0.5 both round to 128, a sum of 256, and the first becomes 127.
        g.weights[0] = static_cast<uint8_t>(std::clamp(g.weights[0] + 255 - sum, 0, 255));  // weights add up to one
        v.push_back(g);
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(GpuSkinnedVertex)), v.data(), GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it must be made while vao_ is bound; draw then
    // needs no buffer of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(GpuSkinnedVertex));
    const auto at = [](size_t off) { return reinterpret_cast<void*>(off); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinnedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinnedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinnedVertex, slot)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(GpuSkinnedVertex, joints)));
    glEnableVertexAttribArray(4);
    // Normalised, so byte 255 reaches the shader as 1.0. The joints above are not, so bone 5
    // arrives as 5.0 and can be used as an index.
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GpuSkinnedVertex, weights)));
    glBindVertexArray(0);
    count_ = static_cast<int>(mesh.indices.size());
}

void SkinnedGpuMesh::draw() const {
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count_), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

SkinnedDrawer::SkinnedDrawer() = default;
SkinnedDrawer::~SkinnedDrawer() = default;

bool SkinnedDrawer::init(std::string* error) {
    auto lit = std::make_unique<GlShader>();
    auto depth = std::make_unique<GlShader>();
    if (!lit->build(shaders::kSkinnedLitVertex, shaders::kLitFragment, error)) return false;
    if (!depth->build(shaders::kSkinnedDepthVertex, shaders::kDepthFragment, error)) return false;
    // Stored after both builds have succeeded, because ready looks at lit_ alone and draw relies
    // on it for depth_ too.
    lit_ = std::move(lit);
    depth_ = std::move(depth);
    return true;
}

// The renderer list is kept, so after another init the meshes are built again as they are drawn.
void SkinnedDrawer::release() {
    meshes_.clear();
    farMeshes_.clear();
    lit_.reset();
    depth_.reset();
}

void SkinnedDrawer::remove(SkinnedMeshRenderer& r) {
    renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), &r), renderers_.end());
}

// Gives null when the renderer has no body or rig. The near and far meshes live in separate maps
// under the same key but share one bounds entry, written when either is built.
SkinnedGpuMesh* SkinnedDrawer::meshFor(const SkinnedMeshRenderer& r, bool low) {
    const BodyDescription* d = r.description();
    if (!d || !r.rig()) return nullptr;
    const std::string& key = r.shapeKey();
    auto& slot = (low ? farMeshes_ : meshes_)[key];
    if (!slot) {
        const SkinnedMeshData data = buildBodyMesh(*r.rig(), *d, low);
        slot = std::make_unique<SkinnedGpuMesh>();
        slot->upload(data);
        bounds_[key] = {data.boundsMin - Vec3(kPoseMargin), data.boundsMax + Vec3(kPoseMargin)};
    }
    return slot.get();
}

void SkinnedDrawer::draw(const RenderView& view, const Camera& cam, bool depthOnly, const GlShader& restore,
                         RenderStats& stats) {
    if (!ready() || renderers_.empty()) return;
    GlShader& shader = depthOnly ? *depth_ : *lit_;
    shader.use();
    shader.set("uViewProj", view.viewProj);
    const Frustum frustum(view.viewProj);
    // All zero, so the lit fragment stage shades people instead of showing their plain colour.
    const float unlit[kBodySlots] = {};
    for (SkinnedMeshRenderer* r : renderers_) {
        if (!r->isActiveAndEnabled() || (depthOnly && !r->castShadows)) continue;
        const int layer = std::clamp(r->layer, 0, 31);
        if (!cam.drawsLayer(layer)) continue;
        const Vec3 at = r->gameObject().position();
        SkinnedGpuMesh* mesh = meshFor(*r, depthOnly || glm::length(at - view.position) > kNearDetail);
        if (!mesh) continue;
        // Must follow meshFor, which fills the entry for this shape.
        const auto& [bmin, bmax] = bounds_[r->shapeKey()];
        const Mat4 world = glm::scale(r->gameObject().localToWorld(), Vec3(r->scale()));
        Vec3 lo, hi;
        transformBox(world, bmin, bmax, lo, hi);
        // The nearer of the two limits wins: a layer distance of 60 with a far distance of 200
        // stops at 60. The shadow pass skips this test and leaves culling to the sun's frustum.
        if (!depthOnly && distanceToBox(view.position, lo, hi) > std::min(cam.cullDistance(layer), view.farDistance))
            continue;
        if (!frustum.intersects(lo, hi)) continue;
        shader.set("uModel", world);
        const Animator* anim = r->animator();
        const int bones = static_cast<int>(r->rig()->bones.size());
        if (anim && anim->animated()) {
            glUniformMatrix4fv(shader.location("uBones"), bones, GL_FALSE, &anim->palette()[0][0][0]);
        } else {
            // Identity matrices leave the vertices where the mesh has them, so a person without an
            // animated pose stands in the rest pose. The table is filled once, and the rig may not
            // have more than kMaxBones bones.
            static const std::array<Mat4, kMaxBones> rest = [] {
                std::array<Mat4, kMaxBones> a;
                a.fill(Mat4(1));
                return a;
            }();
            glUniformMatrix4fv(shader.location("uBones"), bones, GL_FALSE, &rest[0][0][0]);
        }
        if (!depthOnly) {
            Vec4 colors[kBodySlots];
            for (int i = 0; i < kBodySlots; ++i) colors[i] = Vec4(r->description()->colors[i], 1);
            shader.setArray("uColors", colors, kBodySlots);
            glUniform1fv(shader.location("uUnlit"), kBodySlots, unlit);
        }
        mesh->draw();
        ++stats.drawCalls;
        if (depthOnly) ++stats.shadowDrawCalls;
        ++stats.renderersDrawn;
        stats.triangles += mesh->indexCount() / 3;
    }
    // The caller goes on setting uniforms on its own shader, so that one has to be bound again.
    // The early return at the top needs no such step, as nothing has been bound by then.
    restore.use();
}

}  // namespace tv
