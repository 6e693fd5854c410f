#include "platform/ui/button.h"

#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void Button::click() {
    if (interactable && isActiveAndEnabled()) onClick.invoke();
}

void Button::press() {
    if (!interactable || !isActiveAndEnabled()) return;
    pressed_ = true;
    onPress.invoke();
}

void Button::release() {
    // A release always goes through so a held control never sticks.
    const bool was = pressed_;
    pressed_ = false;
    if (interactable || was) onRelease.invoke();
}

void Button::onDisable() {
    // Hiding the driving panel while the throttle is held must let go of the throttle.
    if (pressed_) release();
}

void Button::describe(ComponentSchema<Button>& s) {
    s.field("onClick", &Button::onClick)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .field("interactable", &Button::interactable)
        .op("Click", &Button::click)
        .op("Press", &Button::press)
        .op("Release", &Button::release);
}

TV_REGISTER_COMPONENT(Button)

}  // namespace tv
