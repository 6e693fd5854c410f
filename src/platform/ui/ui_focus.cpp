#include "platform/ui/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_pointer.h"

namespace tv {

const MenuWay kMenuWays[4] = {{"MenuUp", {0, 1}}, {"MenuDown", {0, -1}}, {"MenuLeft", {-1, 0}}, {"MenuRight", {1, 0}}};

int nextFocus(const std::vector<FocusBox>& boxes, int current, const Vec2& way) {
    if (current < 0 || current >= static_cast<int>(boxes.size())) return -1;
    const FocusBox& from = boxes[static_cast<size_t>(current)];
    const Vec2 side(std::abs(way.y), std::abs(way.x));  // the axis across the way
    // The same row (or column) first: boxes that overlap across the way, so a wide slider under
    // a button is straight below it; then those within 45 degrees; then anything ahead, so a
    // button off every row is still reached. Among equals the nearest, distance across counting
    // double.
    int best = -1, bestTier = 3;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const FocusBox& to = boxes[i];
        const float along = glm::dot(to.centre() - from.centre(), way);
        if (along <= 1) continue;
        const float gapLo = glm::dot(to.lo - from.hi, side), gapHi = glm::dot(from.lo - to.hi, side);
        const float gap = std::max(gapLo, gapHi);  // below 0 where they overlap
        const float across = std::max(0.0f, gap);
        const int tier = gap < 0 ? 0 : (across <= along ? 1 : 2);
        const float score = along + 2 * across;
        if (tier < bestTier || (tier == bestTier && score < bestScore)) {
            best = static_cast<int>(i);
            bestTier = tier;
            bestScore = score;
        }
    }
    return best;
}

struct UiFocus::Target {
    Button* button = nullptr;
    Slider* slider = nullptr;
    InputField* field = nullptr;
    FocusBox box;
    uint64_t id = 0;
    uint64_t group = 0;  // the screen: the element's ancestor right under its canvas
};

namespace {

uint64_t screenOf(const UiElement& e) {
    const GameObject* canvas = e.canvas ? &e.canvas->gameObject() : nullptr;
    const GameObject* o = e.object;
    while (o->parent() && o->parent() != canvas) o = o->parent();
    return o->id();
}

// A tap could act on it: some point of it leads a touch to it (not under a shade, a dialog).
// Covers of the screens in `seeThrough` do not count.
bool reachableByTouch(const UiLayout& layout, const UiElement& e, const std::set<uint64_t>& seeThrough) {
    static const Vec2 spots[] = {{0.5f, 0.5f}, {0.2f, 0.5f}, {0.8f, 0.5f}, {0.5f, 0.2f}, {0.5f, 0.8f}};
    const auto covers = [&](const UiElement& c) { return !seeThrough.count(screenOf(c)); };
    for (const Vec2& s : spots) {
        const Vec2 local = e.rectMin + (e.rectMax - e.rectMin) * s;
        if (touchTarget(layout, e.screenPoint(local), nullptr, covers) == e.object) return true;
    }
    return false;
}

}  // namespace

std::vector<UiFocus::Target> UiFocus::targets(const UiLayout& layout) const {
    std::vector<std::pair<const UiElement*, Target>> shown;
    std::set<uint64_t> withControls;
    for (const UiElement& e : layout.elements()) {
        auto* b = e.object->getComponent<Button>();
        auto* s = e.object->getComponent<Slider>();
        auto* f = e.object->getComponent<InputField>();
        if (b && !(b->isActiveAndEnabled() && b->interactable)) b = nullptr;
        if (s && !s->isActiveAndEnabled()) s = nullptr;
        if (f && !f->isActiveAndEnabled()) f = nullptr;
        if (!b && !s && !f) continue;
        const Vec2 a = e.screenPoint(e.rectMin), c = e.screenPoint(e.rectMax);
        shown.push_back({&e, {b, b ? nullptr : s, b || s ? nullptr : f, {glm::min(a, c), glm::max(a, c)},
                              e.object->id(), screenOf(e)}});
        withControls.insert(shown.back().second.group);
    }
    const auto reach = [&](const std::set<uint64_t>& seeThrough) {
        std::vector<Target> out;
        for (const auto& [e, t] : shown) {
            if (reachableByTouch(layout, *e, seeThrough)) out.push_back(t);
        }
        return out;
    };
    std::vector<Target> out = reach({});
    if (!out.empty() || shown.empty()) return out;
    // Everything lies under a cover with nothing to press, a fade from black as a screen
    // changes: the keys reach the screen behind it all the same, so a back or a press right
    // after the change is not lost. A dialog's shade still hides what it covers, as its own
    // controls stay in reach.
    std::set<uint64_t> covers;
    for (const UiElement& e : layout.elements()) {
        if (!withControls.count(screenOf(e))) covers.insert(screenOf(e));
    }
    return reach(covers);
}

std::vector<uint64_t> UiFocus::reachable(const UiLayout& layout) const {
    std::vector<uint64_t> ids;
    for (const Target& t : targets(layout)) ids.push_back(t.id);
    return ids;
}

// The button a screen opens with: the one it had last time, its chosen first one, its first.
// Of several groups that appear at once (the garage's screen and its top bar's button), the
// one with the most controls is the screen; the front one of equals.
uint64_t UiFocus::opening(const std::vector<Target>& ts, const std::set<uint64_t>& groups) const {
    std::map<uint64_t, size_t> count;
    uint64_t screen = 0;
    for (const Target& t : ts) {
        if (!groups.count(t.group)) continue;
        if (++count[t.group] >= count[screen]) screen = t.group;
    }
    const Target* first = nullptr;
    const Target* marked = nullptr;
    for (const Target& t : ts) {
        if (t.group != screen) continue;
        if (const auto it = remembered_.find(t.group); it != remembered_.end() && it->second == t.id) return t.id;
        if (!first) first = &t;
        if (!marked && t.button && t.button->firstFocus) marked = &t;
    }
    if (marked) return marked->id;
    return first ? first->id : 0;
}

bool UiFocus::focusOn(const UiLayout& layout, uint64_t objectId) {
    for (const Target& t : targets(layout)) {
        if (t.id != objectId) continue;
        focused_ = t.id;
        focusedAt_ = t.box.centre();
        return true;
    }
    return false;
}

bool UiFocus::pressBack(const UiLayout& layout) {
    const std::vector<Target> ts = targets(layout);
    for (auto it = ts.rbegin(); it != ts.rend(); ++it) {
        if (it->button && it->button->back) {
            it->button->click();
            return true;
        }
    }
    return false;
}

void UiFocus::process(const UiLayout& layout, const Input& input) {
    bool controlsShow = false;
    for (const UiElement& e : layout.elements()) {
        if (auto* b = e.object->getComponent<Button>()) {
            b->setFocused(false);
            if (b->isActiveAndEnabled() && !b->control.empty()) controlsShow = true;
        }
        if (auto* s = e.object->getComponent<Slider>()) s->setFocused(false);
    }
    if (controlsShow || input.typing()) {
        focused_ = 0;
        pressesLeft_ = 0;
        groups_.clear();
        return;
    }
    const std::vector<Target> ts = targets(layout);
    std::set<uint64_t> groups, opened;
    for (const Target& t : ts) groups.insert(t.group);
    for (uint64_t g : groups) {
        if (!groups_.count(g)) opened.insert(g);
    }
    groups_ = groups;
    int current = -1;
    for (size_t i = 0; i < ts.size(); ++i) {
        if (ts[i].id == focused_) current = static_cast<int>(i);
    }
    std::vector<FocusBox> boxes;
    for (const Target& t : ts) boxes.push_back(t.box);
    if (!opened.empty()) {
        // A screen opened (or the garage did): it takes the focus.
        focused_ = opening(ts, opened);
    } else if (current < 0 && !ts.empty()) {
        // The focused button went away (bought, hidden): the nearest one takes over.
        float best = std::numeric_limits<float>::max();
        for (const Target& t : ts) {
            const float d = glm::length(t.box.centre() - focusedAt_);
            if (d < best) {
                best = d;
                focused_ = t.id;
            }
        }
    }
    current = -1;
    for (size_t i = 0; i < ts.size(); ++i) {
        if (ts[i].id == focused_) current = static_cast<int>(i);
    }
    if (current < 0) {
        focused_ = 0;
        pressesLeft_ = 0;
        if (input.getKeyDown("MenuBack")) pressBack(layout);
        return;
    }
    // Every press of the frame moves a step: a quick Down Down is two steps at any frame rate.
    for (const MenuWay& w : kMenuWays) {
        for (int i = input.getKeyPresses(w.key); i > 0; --i) {
            const Target& t = ts[static_cast<size_t>(current)];
            if (t.slider && w.dir.y == 0) {
                // A tenth of the range a press, as a slider's arrow keys do.
                t.slider->setValue(t.slider->value + w.dir.x * (t.slider->maxValue - t.slider->minValue) * 0.1f);
                continue;
            }
            if (const int next = nextFocus(boxes, current, w.dir); next >= 0) current = next;
        }
    }
    for (int press = input.getKeyPresses("MenuNext"); press > 0; --press) {
        // The next control of the same screen, in the order the screen lists them.
        const uint64_t group = ts[static_cast<size_t>(current)].group;
        const size_t n = ts.size();
        for (size_t step = 1; step < n; ++step) {
            const size_t i = (static_cast<size_t>(current) + step) % n;
            if (ts[i].group != group) continue;
            current = static_cast<int>(i);
            break;
        }
    }
    const Target& t = ts[static_cast<size_t>(current)];
    focused_ = t.id;
    focusedAt_ = t.box.centre();
    remembered_[t.group] = t.id;
    if (t.button) t.button->setFocused(true);
    if (t.slider) t.slider->setFocused(true);
    // One press a frame: a press usually changes the screen, so a second Enter of the same
    // frame waits for the next frame and presses what the new screen focuses.
    const int presses = std::min(pressesLeft_ + input.getKeyPresses("MenuPress"), kMaxPressesLeft + 1);
    pressesLeft_ = std::max(0, presses - 1);
    if (presses > 0) {
        if (t.button) t.button->click();
        if (t.field) editRequest_ = t.field;
    }
    if (input.getKeyDown("MenuBack")) pressBack(layout);
}

}  // namespace tv
