/*
 * Copies the component's lighting values into the global render settings on awake.
 */
#include "platform/render/scene_lighting.h"

#include "platform/render/render_settings.h"
#include "platform/scene/component_schema.h"

namespace tv {

// The settings are static, so when several of these components awake, the last one's values
// remain.
void SceneLighting::awake() {
    RenderSettings::ambientLight = ambientLight;
    // The tints are stored as three components, so alpha is dropped.
    RenderSettings::skyTint = {skyTint.r, skyTint.g, skyTint.b};
    RenderSettings::groundTint = {groundTint.r, groundTint.g, groundTint.b};
}

void SceneLighting::describe(ComponentSchema<SceneLighting>& s) {
    s.field("ambientLight", &SceneLighting::ambientLight)
        .field("skyTint", &SceneLighting::skyTint)
        .field("groundTint", &SceneLighting::groundTint);
}

TV_REGISTER_COMPONENT(SceneLighting)

}  // namespace tv
