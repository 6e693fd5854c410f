/*
 * Fades an image out from update and destroys its object after two seconds, timed by a clock that
 * start resets.
 */
#include "core/blackout_display.h"

#include <algorithm>

#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void blackout_display::start() {
    _guiTexture = gameObject().getComponent<Image>();
    globaltime = 0;
}

void blackout_display::update() {
    const float dt = deltaTime();
    globaltime += dt;
    // Alpha holds for 0.1 s, then falls by 0.6 per second: from 1 it reaches 0 at about 1.8 s,
    // just before the removal.
    if (globaltime > 0.1f && _guiTexture) _guiTexture->color.a = std::clamp(_guiTexture->color.a - 0.6f * dt, 0.0f, 1.0f);
    if (globaltime > 2) destroy(&gameObject());
}

void blackout_display::describe(ComponentSchema<blackout_display>& s) {
    s.field("_guiTexture", &blackout_display::_guiTexture).field("globaltime", &blackout_display::globaltime);
}

TV_REGISTER_COMPONENT(blackout_display)

}  // namespace tv
