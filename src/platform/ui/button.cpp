#include "platform/ui/button.h"

#include "platform/scene/game_object.h"

namespace tv {

void Button::click() {
    if (interactable && isActiveAndEnabled()) onClick.invoke();
}

void Button::press() {
    if (interactable && isActiveAndEnabled()) onPress.invoke();
}

void Button::release() {
    // A release always goes through so a held control never sticks.
    if (interactable) onRelease.invoke();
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
