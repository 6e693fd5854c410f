/*
 * Decides on the CPU whether a world box would be drawn, from each camera's layers, drawing
 * distance and frustum. A renderer first goes through worldBox for its box and layer, then through
 * anyCameraSees, which puts cameraSees to one camera after another and stops at the first that
 * accepts. The cameras come from an engine system that tracks the loaded scene, or from a search
 * of the scene when its services hold no such system.
 */
#include "platform/render/camera_visibility.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_resources.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_view.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/loop/engine.h"
#include "platform/scene/component_list.h"
#include "platform/scene/game_object.h"

namespace tv {

namespace {
// Follows the cameras of every scene the engine loads (headless too), so asking does not
// search the scene.
class CameraVisibility : public EngineSystem {
public:
    // Offers this object under its own type, which is how anyCameraSees gets it back from the
    // scene's services.
    explicit CameraVisibility(Engine& engine) { engine.provide(this); }
    void sceneLoaded(Scene& scene) override { cameras_.attach(scene); }
    void sceneUnloading(Scene&) override { cameras_.detach(); }
    const std::vector<Camera*>& cameras() const { return cameras_.items(); }

private:
    ComponentList<Camera> cameras_;
};
}  // namespace

bool cameraSees(const Camera& camera, const Vec3& boxMin, const Vec3& boxMax, int layer) {
    // These tests come before the view and its planes are worked out, so a camera that is off or
    // skips the layer costs little.
    if (!camera.isActiveAndEnabled() || camera.isDestroyed() || !camera.drawsLayer(layer)) return false;
    // A camera that renders to a texture is taken as square, the others as the shape of the
    // window. Raising both sides to at least 1 avoids a division by zero: a 0 x 0 window gives an
    // aspect of 1.
    const float aspect = camera.renderToTexture ? 1.0f : float(std::max(1, Screen::width)) / float(std::max(1, Screen::height));
    const RenderView view = makeRenderView(camera, aspect);
    // Measured to the nearest point of the box, so a long building counts as soon as one end is in
    // range. The shorter of the layer's distance and the view's far distance decides.
    if (distanceToBox(view.position, boxMin, boxMax) > std::min(camera.cullDistance(layer), view.farDistance)) return false;
    return Frustum(view.viewProj).intersects(boxMin, boxMax);
}

namespace {
// The renderer's box in the world and its layer; false when it draws nothing.
bool worldBox(const Component& renderer, Vec3& boxMin, Vec3& boxMax, int& layer) {
    const GameObject& o = renderer.gameObject();
    if (const auto* mesh = dynamic_cast<const MeshRenderer*>(&renderer)) {
        const MeshLibrary* meshes = meshLibrary(renderer.scene());
        const auto data = meshes ? meshes->find(mesh->mesh) : nullptr;
        // Without the mesh (a scene made without an engine) a unit box stands in.
        const Vec3 lo = data ? data->boundsMin : Vec3(-0.5f), hi = data ? data->boundsMax : Vec3(0.5f);
        transformBox(o.localToWorld(), lo, hi, boxMin, boxMax);
        layer = mesh->layer;
        return true;
    }
    if (const auto* person = dynamic_cast<const SkinnedMeshRenderer*>(&renderer)) {
        // A person stands in a box of their height over their feet.
        const float h = 2.0f * std::max(0.1f, person->scale());
        // Only the height follows the scale, the footprint stays 1.2 wide: a scale of 0.9 gives a
        // box 1.8 high, and anything under 0.1 gives 0.2.
        transformBox(o.localToWorld(), Vec3(-0.6f, 0, -0.6f), Vec3(0.6f, h, 0.6f), boxMin, boxMax);
        layer = person->layer;
        return true;
    }
    return false;
}
}  // namespace

bool seenByAnyCamera(const Component* renderer) {
    if (!renderer || renderer->isDestroyed() || !renderer->isActiveAndEnabled()) return false;
    Vec3 lo, hi;
    int layer = 0;
    if (!worldBox(*renderer, lo, hi, layer)) return false;
    return anyCameraSees(renderer->scene(), lo, hi, layer);
}

bool anyCameraSees(const Scene& scene, const Vec3& lo, const Vec3& hi, int layer) {
    if (const auto* vis = scene.services().get<CameraVisibility>()) {
        return std::any_of(vis->cameras().begin(), vis->cameras().end(),
                           [&](const Camera* c) { return cameraSees(*c, lo, hi, layer); });
    }
    // Without the system the scene is searched on every call, which gives an answer but costs
    // more.
    const auto cams = scene.findComponents<Camera>();
    return std::any_of(cams.begin(), cams.end(), [&](const Camera* c) { return cameraSees(*c, lo, hi, layer); });
}

TV_REGISTER_SYSTEM(CameraVisibility, false)

}  // namespace tv
