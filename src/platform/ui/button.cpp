#include "platform/ui/button.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

void Button::click() {
    if (interactable && isActiveAndEnabled()) onClick.invoke();
}

bool Button::heldBy(int holder) const { return std::find(holders_.begin(), holders_.end(), holder) != holders_.end(); }

void Button::pressBy(int holder) {
    if (!interactable || !isActiveAndEnabled() || heldBy(holder)) return;
    holders_.push_back(holder);
    // The second finger on a held throttle presses nothing more.
    if (holders_.size() == 1) onPress.invoke();
}

void Button::releaseBy(int holder) {
    const auto it = std::find(holders_.begin(), holders_.end(), holder);
    const bool had = it != holders_.end();
    if (had) holders_.erase(it);
    if (!holders_.empty()) return;  // someone else still holds it
    // A script's release always goes through so a held control never sticks.
    if (had || (holder == kScriptHolder && interactable)) onRelease.invoke();
}

void Button::update() {
    if (control.empty()) return;
    const Input& in = input();
    if (!heldBy(kKeyHolder) && in.getKeyDown(control) && !in.typing()) pressBy(kKeyHolder);
    // A key tapped within one frame is pressed and let go in that frame.
    if (heldBy(kKeyHolder) && !in.getKey(control)) {
        releaseBy(kKeyHolder);
        click();
    }
}

void Button::onDisable() {
    // Hiding the driving panel while the throttle is held must let go of the throttle.
    if (holders_.empty()) return;
    holders_.clear();
    onRelease.invoke();
}

void Button::describe(ComponentSchema<Button>& s) {
    s.field("onClick", &Button::onClick)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .field("interactable", &Button::interactable)
        .field("control", &Button::control)
        .field("back", &Button::back)
        .field("firstFocus", &Button::firstFocus)
        .op("Click", &Button::click)
        .op("Press", &Button::press)
        .op("Release", &Button::release);
}

TV_REGISTER_COMPONENT(Button)

}  // namespace tv
