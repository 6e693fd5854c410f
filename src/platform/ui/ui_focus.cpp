#include "platform/ui/ui_focus.h"

#include <limits>
#include <vector>

#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_layout.h"

namespace tv {

namespace {

struct Target {
    Button* button;
    Vec2 centre;  // window pixels
};

Vec2 centreOf(const UiElement& e) { return e.screenPoint((e.rectMin + e.rectMax) * 0.5f); }

// The nearest target that way, within 60 degrees of the direction; distance across the way
// counts double, so a row is followed before a jump to the next one.
const Target* nearest(const std::vector<Target>& targets, const Vec2& from, const Vec2& way) {
    const Target* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Target& t : targets) {
        const Vec2 d = t.centre - from;
        const float along = glm::dot(d, way);
        if (along <= 1) continue;
        const float across = std::abs(d.x * way.y - d.y * way.x);
        if (across > along * 1.8f) continue;
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    return best;
}

}  // namespace

void UiFocus::setFocus(Button* b) {
    focused_ = b ? b->gameObject().id() : 0;
    if (b) b->setFocused(true);
}

void UiFocus::process(const UiLayout& layout, const Input& input) {
    std::vector<Target> targets;
    const Target* current = nullptr;
    bool controlsShow = false;
    for (const UiElement& e : layout.elements()) {
        auto* b = e.object->getComponent<Button>();
        if (!b) continue;
        b->setFocused(false);
        if (!b->isActiveAndEnabled()) continue;
        if (!b->control.empty()) controlsShow = true;
        if (b->interactable) targets.push_back({b, centreOf(e)});
    }
    if (controlsShow || targets.empty() || input.typing()) {
        focused_ = 0;
        return;
    }
    for (const Target& t : targets) {
        if (t.button->gameObject().id() == focused_) current = &t;
    }
    struct Way {
        const char* key;
        Vec2 dir;  // window pixels, y up
    };
    const Way ways[] = {{"MenuUp", {0, 1}}, {"MenuDown", {0, -1}}, {"MenuLeft", {-1, 0}}, {"MenuRight", {1, 0}}};
    for (const Way& w : ways) {
        if (!input.getKeyDown(w.key)) continue;
        // The first move picks the top left button of the screen.
        if (!current) {
            const Target* first = &targets.front();
            for (const Target& t : targets) {
                if (t.centre.y - t.centre.x > first->centre.y - first->centre.x) first = &t;
            }
            current = first;
        } else if (const Target* next = nearest(targets, current->centre, w.dir)) {
            current = next;
        }
    }
    setFocus(current ? current->button : nullptr);
    if (current && input.getKeyDown("MenuPress")) current->button->click();
}

}  // namespace tv
