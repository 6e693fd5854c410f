/*
 * Turns an object about Y and moves it up and down on a sine around its rest height. update()
 * passes the frame time to advance(), which can also be called directly and records the rest
 * position itself if start() has not run.
 */
#include "platform/anim/spin_animation.h"

#include <cmath>

#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

GameObject* SpinAnimation::subject() const { return target ? target.get() : &gameObject(); }

void SpinAnimation::start() {
    rest_ = subject()->localPosition();
    restKnown_ = true;
}

void SpinAnimation::update() { advance(deltaTime()); }

void SpinAnimation::advance(float dt) {
    GameObject* o = subject();
    if (!restKnown_) start();
    angle_ = std::fmod(angle_ + degreesPerSecond * dt, 360.0f);
    // fmod keeps the sign, so turning backwards from 5 by 15 degrees gives -10, stored as 350.
    if (angle_ < 0) angle_ += 360.0f;
    // Phase counts whole bobs: with a period of 2, half a second adds 0.25, the top of the sine.
    phase_ = std::fmod(phase_ + dt / bobPeriod, 1.0f);
    o->setLocalEulerAngles(Vec3(0, angle_, 0));
    o->setLocalPosition(rest_ + Vec3(0, bobHeight * std::sin(phase_ * 6.2831853f), 0));
}

void SpinAnimation::describe(ComponentSchema<SpinAnimation>& s) {
    s.field("target", &SpinAnimation::target)
        .field("degreesPerSecond", &SpinAnimation::degreesPerSecond)
        .field("bobHeight", &SpinAnimation::bobHeight).atLeast(0)
        .field("bobPeriod", &SpinAnimation::bobPeriod).above(0);
}

TV_REGISTER_COMPONENT(SpinAnimation)

}  // namespace tv
