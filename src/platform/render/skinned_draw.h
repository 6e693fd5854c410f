#pragma once
// Draws the scene's people: one GPU mesh per body shape (skinned vertices with two bones each),
// posed by a bone palette uniform, in the lit pass and the sun's shadow pass.
#include <map>
#include <memory>
#include <string>
#include <cstdint>
#include <vector>

#include "platform/render/render_view.h"

namespace tv {

class Camera;
class GlShader;
class SkinnedMeshRenderer;
struct SkinnedMeshData;
struct RenderStats;

class SkinnedGpuMesh {
public:
    SkinnedGpuMesh() = default;
    ~SkinnedGpuMesh();
    SkinnedGpuMesh(const SkinnedGpuMesh&) = delete;
    SkinnedGpuMesh& operator=(const SkinnedGpuMesh&) = delete;
    void upload(const SkinnedMeshData& mesh);
    void draw() const;
    int indexCount() const { return count_; }

private:
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;  // GL names in our own types, so this header needs no GL
    int count_ = 0;
};

class SkinnedDrawer {
public:
    SkinnedDrawer();
    ~SkinnedDrawer();
    bool init(std::string* error);
    void release();
    bool ready() const { return lit_ != nullptr; }

    void add(SkinnedMeshRenderer& r) { renderers_.push_back(&r); }
    void remove(SkinnedMeshRenderer& r);
    void clear() { renderers_.clear(); }

    /// The lit variant; the camera pass gives it the same sun, fog and shadow uniforms as the rest.
    GlShader& litShader() { return *lit_; }
    /// Draws every visible person; `depthOnly` is the shadow pass (view is the sun's). Leaves
    /// `restore` bound afterwards.
    void draw(const RenderView& view, const Camera& cam, bool depthOnly, const GlShader& restore, RenderStats& stats);

private:
    SkinnedGpuMesh* meshFor(const SkinnedMeshRenderer& r, bool low);

    std::unique_ptr<GlShader> lit_, depth_;
    std::map<std::string, std::unique_ptr<SkinnedGpuMesh>> meshes_, farMeshes_;  // by body shape
    std::map<std::string, std::pair<Vec3, Vec3>> bounds_;
    std::vector<SkinnedMeshRenderer*> renderers_;
};

}  // namespace tv
