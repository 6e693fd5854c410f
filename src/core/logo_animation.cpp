/*
 * Poses the splash from elapsed time alone: update() advances the clock and pose() derives scale,
 * opacity, fill and position from overlapping time windows, so no frame builds on the one before.
 * start() has to take the car's resting place before the first pose, because each pose is an
 * offset from it.
 */
#include "core/logo_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace tv {

namespace {
// 0 before `from`, 1 after `to`, eased out between.
float phase(float t, float from, float to) {
    const float x = std::clamp((t - from) / (to - from), 0.0f, 1.0f);
    // Fast at first and slow at the end: halfway through the window x is 0.5, which gives 1 - 0.25
    // = 0.75.
    return 1 - (1 - x) * (1 - x);
}

void fade(const Ref<GameObject>& o, float a) {
    if (!o) return;
    if (auto* text = o->getComponent<Text>()) text->color.a = a;
    if (auto* image = o->getComponent<Image>()) image->color.a = a;
}
}  // namespace

void Logo_animation::start() {
    if (car) carStart_ = car->localPosition();
    pose(0);
}

void Logo_animation::update() {
    time += deltaTime();
    pose(time);
    if (!fired && time >= length) {
        // Set before the handlers run, so they find the event already marked as sent.
        fired = true;
        onEnd.invoke();
    }
}

void Logo_animation::pose(float t) {
    const float grow = phase(t, 0.0f, 0.9f);
    if (title) {
        // A small overshoot reads as a pop rather than a zoom.
        const float s = 0.6f + 0.4f * grow + 0.06f * std::sin(grow * 3.14159f);
        title->setLocalScale({s, s, 1});
    }
    fade(title, grow);
    fade(subtitle, phase(t, 0.9f, 1.6f));
    if (road) {
        if (auto* image = road->getComponent<Image>()) image->fillAmount = phase(t, 0.3f, 1.3f);
    }
    // With 900 to travel, at 1.6 seconds the phase is 0.75 and the car stands 675 to the right of
    // its start.
    if (car) car->setLocalPosition(carStart_ + Vec3(carTravel * phase(t, 0.6f, 2.6f), 0, 0));
    fade(car, phase(t, 0.5f, 0.8f));
}

void Logo_animation::describe(ComponentSchema<Logo_animation>& s) {
    s.field("title", &Logo_animation::title)
        .field("subtitle", &Logo_animation::subtitle)
        .field("road", &Logo_animation::road)
        .field("car", &Logo_animation::car)
        .field("carTravel", &Logo_animation::carTravel)
        .field("length", &Logo_animation::length).above(0)
        .field("time", &Logo_animation::time)
        .field("fired", &Logo_animation::fired)
        .field("onEnd", &Logo_animation::onEnd);
}

TV_REGISTER_COMPONENT(Logo_animation)

}  // namespace tv
