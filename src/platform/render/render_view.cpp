/*
 * Turns a camera's settings and its object's pose into matrices and a draw distance, and picks the
 * directional light that applies to it. Both functions work from their arguments and the global
 * quality level, and keep nothing between calls.
 */
#include "platform/render/render_view.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/scene/game_object.h"

namespace tv {

namespace {
// Quality 0 trades distance for speed; level 1 draws everything the cameras ask for.
constexpr float kCheapDrawDistance = 0.55f;  ///< Share of the far limit at quality 0. [Limit: 0..1]
}  // namespace

RenderView makeRenderView(const Camera& cam, float aspect) {
    RenderView v;
    const GameObject& o = cam.gameObject();
    v.position = o.position();
    const Quat q = o.rotation();
    v.forward = q * Vec3(0, 0, 1);
    v.up = q * Vec3(0, 1, 0);
    v.right = q * Vec3(1, 0, 0);
    v.farDistance = std::max(cam.nearClipPlane + 0.01f, cam.farClipPlane);
    // At quality 0 a far limit of 1000 becomes 550, while render-to-texture cameras keep their
    // full range.
    if (RenderSettings::qualityLevel <= 0 && !cam.renderToTexture) v.farDistance *= kCheapDrawDistance;
    const float nearPlane = std::max(0.01f, cam.nearClipPlane);
    // The world is left-handed (+Z forward), so the view and projection are too.
    v.view = glm::lookAtLH(v.position, v.position + v.forward, v.up);
    if (cam.orthographic) {
        // The size is half the picture's height: 5 at an aspect of 2 shows 20 units across and 10
        // up.
        const float h = std::max(0.01f, cam.orthographicSize);
        v.proj = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, v.farDistance);
    } else {
        // The vertical angle is kept off 0 and 180 degrees, where the projection breaks down. The
        // NO variant maps depth to -1..1, GL's default clip range.
        v.proj = glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)), aspect, nearPlane,
                                       v.farDistance);
    }
    v.viewProj = v.proj * v.view;
    return v;
}

namespace {
// Inactive cameras count too, so a room's light stays its own while its camera is off.
bool holdsCamera(GameObject* part, const std::vector<Camera*>& cameras) {
    return std::any_of(cameras.begin(), cameras.end(),
                       [part](const Camera* c) { return c->gameObject().root() == part; });
}
}  // namespace

SunLight findSun(const Camera& cam, const std::vector<Light*>& lights, const std::vector<Camera*>& cameras) {
    SunLight s;
    // These defaults stand unless a light is found below.
    s.direction = glm::normalize(Vec3(-0.35f, -0.8f, 0.45f));
    s.color = Vec3(1.0f, 0.96f, 0.88f);
    s.shadows = true;
    GameObject* ownPart = cam.gameObject().root();
    const Light* own = nullptr;
    const Light* shared = nullptr;
    for (const Light* l : lights) {
        if (!l->directional || !l->isActiveAndEnabled()) continue;
        GameObject* part = l->gameObject().root();
        if (part == ownPart) {
            // A light under the camera's own root wins even if a shared one was found earlier, so
            // the search can stop here.
            own = l;
            break;
        }
        // Keeps the first shared candidate but goes on looking, since the camera's own light may
        // come later in the list.
        if (!shared && !holdsCamera(part, cameras)) shared = l;
    }
    if (const Light* l = own ? own : shared) {
        s.direction = glm::normalize(l->gameObject().forward());
        // Intensity is folded into the colour: (1, 0.5, 0) at 2 gives (2, 1, 0).
        s.color = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
        s.shadows = l->shadows;
    }
    return s;
}

}  // namespace tv
