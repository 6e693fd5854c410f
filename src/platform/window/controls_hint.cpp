/*
 * Ages the hint plate on each update and turns the time left into one opacity, which goes to the
 * plate's Image and to the Text of its direct children. When the time is up, the controls sheet
 * has been opened or there is no window service, the object switches itself off.
 */
#include "platform/window/controls_hint.h"

#include <algorithm>

#include "platform/device/game_language.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/window/window_service.h"
#include "platform/window/window_texts.h"

namespace tv {

void ControlsHint::update() {
    const WindowService* window = scene().services().get<WindowService>();
    if (!window || window->controlsSheetOpened() || age >= shownSeconds) {
        gameObject().setActive(false);
        return;
    }
    age += deltaTime();
    // With the defaults 12 and 2, age 11 gives (12 - 11) / 2 = 0.5; up to age 10 the result clamps
    // to 1.
    const float alpha = std::clamp((shownSeconds - age) / std::max(fadeSeconds, 1e-3f), 0.0f, 1.0f);
    const auto* lang = scene().services().get<GameLanguage>();
    if (auto* plate = gameObject().getComponent<Image>()) {
        // Taken once, before the first scaling; reading it again each frame would compound the
        // fade.
        if (plateAlpha_ < 0) plateAlpha_ = plate->color.a;
        plate->color.a = plateAlpha_ * alpha;
    }
    for (GameObject* c : gameObject().children()) {
        if (auto* label = c->getComponent<Text>()) {
            label->text = windowTexts(lang && lang->russian()).startHint;
            label->color.a = alpha;
        }
    }
}

void ControlsHint::describe(ComponentSchema<ControlsHint>& s) {
    s.field("shownSeconds", &ControlsHint::shownSeconds).above(0)
        .field("fadeSeconds", &ControlsHint::fadeSeconds).above(0)
        .field("age", &ControlsHint::age);
}

TV_REGISTER_COMPONENT(ControlsHint)

}  // namespace tv
