/*
 * Answers which layers a camera draws and how far, declares the fields and limits of cameras and
 * lights, and moves the top-view camera. TopViewFollow keeps a list of the scene's cameras from
 * awake() to onDestroy() and picks its place anew in each lateUpdate().
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

float Camera::cullDistance(int layer) const {
    // Layers outside 0..31, or past the end of a shorter list, fall back to the far limit.
    if (layer < 0 || layer >= 32 || static_cast<size_t>(layer) >= layerCullDistances.size()) return farClipPlane;
    const float d = layerCullDistances[static_cast<size_t>(layer)];
    // A layer can only shorten the view: with a far limit of 1000, 300 stays 300 and 1500 becomes
    // 1000.
    return d > 0 ? std::min(d, farClipPlane) : farClipPlane;
}

bool Camera::drawsLayer(int layer) const {
    if (layer < 0 || layer >= 32) return false;
    // Shifted as unsigned so that -1 is simply 32 set bits. A mask of 5 draws layers 0 and 2.
    return (static_cast<unsigned>(cullingMask) >> layer) & 1u;
}

void Camera::describe(ComponentSchema<Camera>& s) {
    s.field("fieldOfView", &Camera::fieldOfView).range(1, 179)
        .field("nearClipPlane", &Camera::nearClipPlane).above(0)
        .field("farClipPlane", &Camera::farClipPlane).above(0)
        .field("layerCullDistances", &Camera::layerCullDistances).atLeast(0)
        .field("depth", &Camera::depth)
        .field("renderToTexture", &Camera::renderToTexture)
        .field("cullingMask", &Camera::cullingMask)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize).above(0)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("textureSize", &Camera::textureSize).range(16, 2048)
        .require([](const ComponentFacts& c) -> std::string {
            // Equal planes are refused as well.
            if (c.number("farClipPlane") > c.number("nearClipPlane")) return "";
            return "farClipPlane must be beyond nearClipPlane: nothing would be drawn between them";
        });
}

void Light::describe(ComponentSchema<Light>& s) {
    s.field("color", &Light::color)
        .field("intensity", &Light::intensity).atLeast(0)
        .field("directional", &Light::directional)
        .field("range", &Light::range).atLeast(0)
        .field("shadows", &Light::shadows);
}

void TopViewFollow::awake() { cameras_.attach(scene()); }

void TopViewFollow::onDestroy() { cameras_.detach(); }

void TopViewFollow::lateUpdate() {
    // Without a target the map follows the view: the first camera that draws to the screen.
    const GameObject* follow = target;
    if (!follow) {
        for (const Camera* c : cameras_.items()) {
            // Cameras that draw into a texture are passed over, so a minimap camera does not end
            // up following itself.
            if (!c->isDestroyed() && c->isActiveAndEnabled() && !c->renderToTexture) {
                follow = &c->gameObject();
                break;
            }
        }
    }
    // With nothing to follow, the object keeps its last pose.
    if (!follow) return;
    const Vec3 p = follow->position();
    // The height is absolute: at 200, over a target at y 30, the camera is 170 m above it.
    gameObject().setPosition({p.x, height, p.z});
    // Looking straight down with +Z (north) at the top of the picture.
    gameObject().setEulerAngles({90, 0, 0});
}

void TopViewFollow::describe(ComponentSchema<TopViewFollow>& s) {
    s.field("target", &TopViewFollow::target).field("height", &TopViewFollow::height);
}

TV_REGISTER_COMPONENT(Camera)
TV_REGISTER_COMPONENT(Light)
TV_REGISTER_COMPONENT(TopViewFollow)

}  // namespace tv
