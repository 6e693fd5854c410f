#include "platform/render/camera.h"

namespace tv {

void Camera::describe(ComponentSchema<Camera>& s) {
    s.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("layerCullDistances", &Camera::layerCullDistances)
        .field("depth", &Camera::depth)
        .field("renderToTexture", &Camera::renderToTexture);
}

void Light::describe(ComponentSchema<Light>& s) {
    s.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("directional", &Light::directional)
        .field("range", &Light::range);
}

TV_REGISTER_COMPONENT(Camera)
TV_REGISTER_COMPONENT(Light)

}  // namespace tv
