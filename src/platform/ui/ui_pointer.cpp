/*
 * Turns touches and key presses into calls on buttons, sliders, input fields and joysticks.
 * process() is the frame's entry: it drops a stale focus, rebuilds the layout, then feeds the
 * touches to began(), moved() and ended(). began() records the target in captured_ and the later
 * phases look it up there, so a drag stays with its element even outside its rectangle. Keys are
 * handled last, so a field tapped in this frame already receives this frame's typing.
 */
#include "platform/ui/ui_pointer.h"

#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"

namespace tv {

namespace {
// The element a touch acts on: the nearest interactive component on the hit object or above.
GameObject* interactiveAbove(GameObject* o) {
    // Climbing lets a tap on an icon or panel inside a button reach the button. Disabled
    // components are passed over, so the touch may go to an ancestor instead.
    for (; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get()) || dynamic_cast<InputField*>(c.get()) ||
                dynamic_cast<Joystick*>(c.get()))
                return o;
        }
    }
    return nullptr;
}

bool blocksTouches(const UiElement& e) {
    const GameObject& o = *e.object;
    // A nearly invisible image lets the touch through to what lies behind it. A Text alone does
    // not block either.
    if (const Image* img = o.getComponent<Image>(); img && img->enabled() && img->color.a > 0.01f) return true;
    // Enabled or not: a disabled button still stops the touch, though interactiveAbove() will not
    // pick it.
    return o.getComponent<Button>() || o.getComponent<Slider>() || o.getComponent<InputField>() ||
           o.getComponent<Joystick>();
}
}  // namespace

GameObject* touchTarget(const UiLayout& layout, const Vec2& screen, bool* swallowed,
                        const std::function<bool(const UiElement&)>& counts) {
    const UiElement* hit =
        layout.hit(screen, [&](const UiElement& e) { return blocksTouches(e) && (!counts || counts(e)); });
    if (swallowed) *swallowed = hit != nullptr;
    return hit ? interactiveAbove(hit->object) : nullptr;
}

void UiPointer::reset() {
    // The focused field is dropped without a call to setFocused(), since it may belong to a scene
    // that is gone.
    captured_.clear();
    focused_ = nullptr;
    focusedId_ = 0;
    scene_ = nullptr;
    shownFields_.clear();
}

const UiElement* UiPointer::alive(const Capture& c) const {
    // find() only compares addresses, so a pointer to a destroyed object is not followed. The id
    // check then rejects a new object that was given the same address. Null also means the object
    // is hidden, as the layout leaves those out.
    const UiElement* e = layout_.find(c.object);
    return e && e->object->id() == c.objectId ? e : nullptr;
}

void UiPointer::focus(InputField* f) {
    if (focused_ == f) return;
    if (focused_) focused_->setFocused(false);
    focused_ = f;
    focusedId_ = f ? f->gameObject().id() : 0;
    if (f) f->setFocused(true);
}

void UiPointer::began(Input& input, int id, const Vec2& p) {
    bool hit = false;
    GameObject* target = touchTarget(layout_, p, &hit);
    // A touch on no element takes the focus away and is not captured, which leaves it to the game.
    if (!hit) {
        focus(nullptr);
        return;
    }
    // Stored even with a null target, so that captures() stays true for a touch held on a plain
    // panel. It must come before the call to moved() below, which looks the touch up here.
    captured_[id] = {target, target ? target->id() : 0};
    if (!target) return;  // a panel swallowed the touch
    const UiElement* e = layout_.find(target);
    if (!e) return;
    InputField* field = target->getComponent<InputField>();
    // A tap on any other control ends the typing, while a tap on a plain panel returned above and
    // keeps it.
    focus(field && field->isActiveAndEnabled() ? field : nullptr);
    if (auto* b = target->getComponent<Button>()) b->pressBy(id);
    // Handled as a move at once, so a slider jumps to the finger without waiting for a drag.
    if (target->getComponent<Slider>() || target->getComponent<Joystick>()) moved(input, id, p);
}

void UiPointer::moved(Input& input, int id, const Vec2& p) {
    auto it = captured_.find(id);
    if (it == captured_.end() || !it->second.object) return;
    const UiElement* e = alive(it->second);
    if (!e) return;
    Vec2 local;
    if (!e->localPoint(p, local)) return;
    if (auto* s = e->object->getComponent<Slider>(); s && s->isActiveAndEnabled()) {
        const float w = e->rectMax.x - e->rectMin.x;
        // On a rectangle from -100 to 100, local.x = 50 gives t = 0.75, and a range of 0 to 10
        // then gives 7.5. A finger past an end gives t outside 0 to 1, which is passed on
        // unclamped.
        const float t = w > 0 ? (local.x - e->rectMin.x) / w : 0;
        s->setValue(s->minValue + (s->maxValue - s->minValue) * t);
    }
    if (auto* j = e->object->getComponent<Joystick>(); j && j->isActiveAndEnabled()) {
        j->drag(input, local - (e->rectMin + e->rectMax) * 0.5f);
    }
}

void UiPointer::ended(Input& input, int id, const Vec2& p) {
    auto it = captured_.find(id);
    if (it == captured_.end()) return;
    // Copied and erased before any callback runs, so a click handler already finds this touch
    // released.
    const Capture cap = it->second;
    captured_.erase(it);
    if (!cap.object) return;
    const UiElement* e = alive(cap);
    // The object may be gone or hidden by now; only a live one can still be clicked.
    if (!e) {
        if (scene_) {
            for (GameObject* o : scene_->objects()) {
                // The address is compared before anything is read through it, so a destroyed
                // object is not touched. A match means the object exists but is not laid out: it
                // is released without a click.
                if (o == cap.object && o->id() == cap.objectId) {
                    // Hiding it released it already (Button::onDisable).
                    if (auto* b = o->getComponent<Button>()) b->releaseBy(id);
                    if (auto* j = o->getComponent<Joystick>()) j->endDrag(input);
                }
            }
        }
        return;
    }
    if (auto* b = e->object->getComponent<Button>()) {
        const bool inside = e->contains(p);
        b->releaseBy(id);
        // Sliding off the button before letting go releases it without a click.
        if (inside) b->click();
    }
    if (auto* j = e->object->getComponent<Joystick>()) j->endDrag(input);
}

bool UiPointer::editField(Input& input) {
    if (!focused_) return false;
    if (!focused_->isActiveAndEnabled()) {
        focus(nullptr);
        return false;
    }
    // Kept as a reference because focus(nullptr) below clears focused_ while the field is still
    // needed.
    InputField& f = *focused_;
    if (!input.textInput().empty()) f.insertText(input.textInput());
    for (int i = input.getKeyPresses("Backspace"); i > 0; --i) f.backspace();
    for (int i = input.getKeyPresses("Delete"); i > 0; --i) f.deleteForward();
    // Presses are counted, not just detected: three Right and one Left in a frame move the caret
    // by two.
    f.moveCaret(input.getKeyPresses("Right") - input.getKeyPresses("Left"));
    if (input.getKeyDown("Home")) f.caretToStart();
    if (input.getKeyDown("End")) f.caretToEnd();
    if (input.getKeyDown("Tab")) {
        focus(nullptr);
        return true;
    }
    if (input.getKeyDown("Return")) {
        // Enter confirms: the field lets go first, so what it calls sees the edit ended. Where
        // the entry is refused the field stays on screen, and it keeps the keyboard: the
        // player types on, and the next keys neither move a focus nor leave the screen.
        focus(nullptr);
        f.submit();
        if (f.isActiveAndEnabled() && !f.isDestroyed() && !f.gameObject().isDestroyed()) focus(&f);
        return true;
    }
    return false;
}

void UiPointer::focusShownFields() {
    std::set<uint64_t> shown;
    InputField* appeared = nullptr;
    for (const UiElement& e : layout_.elements()) {
        auto* f = e.object->getComponent<InputField>();
        if (!f || !f->isActiveAndEnabled()) continue;
        shown.insert(e.object->id());
        // Only a field absent from the previous layout takes the focus, so one that stays on
        // screen does not grab it back each frame. If several appear together, the last in draw
        // order wins.
        if (f->focusOnShow && !shownFields_.count(e.object->id())) appeared = f;
    }
    // Replaced whole, so a field that is hidden and later shown again counts as new.
    shownFields_ = std::move(shown);
    if (appeared) focus(appeared);
}

void UiPointer::process(Scene& scene, Input& input, float width, float height) {
    if (scene_ != &scene) {
        reset();
        scene_ = &scene;
    }
    // A focused field removed with its object must not be touched again.
    if (focused_) {
        bool found = false;
        for (GameObject* o : scene.objects()) {
            // Looks the field up through the scene's live objects and compares addresses, so
            // focused_ itself is not followed until it is known to exist.
            if (o->id() == focusedId_ && !o->isDestroyed()) found = o->getComponent<InputField>() == focused_;
        }
        if (!found) {
            focused_ = nullptr;
            focusedId_ = 0;
        }
    }
    // Must precede the touches, which are tested against this frame's rectangles.
    layout_.build(scene, width, height);
    for (const Touch& t : input.touches()) {
        switch (t.phase) {
            case Touch::Phase::Began: began(input, t.id, t.position); break;
            case Touch::Phase::Moved: moved(input, t.id, t.position); break;
            case Touch::Phase::Ended: ended(input, t.id, t.position); break;
            case Touch::Phase::Stationary: break;
        }
    }
    // After the touches, so a field that has just appeared wins over a tap, and before
    // editField(), so it gets this frame's typing.
    focusShownFields();
    const bool leftByKey = editField(input);
    // Keys type into a focused field rather than press the game's controls; the key that ended
    // the edit does nothing else.
    input.setTyping(focused_ != nullptr || leftByKey);
}

}  // namespace tv
