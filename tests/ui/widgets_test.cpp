/*
 * Drives buttons, sliders, joysticks and text fields the way a player does and checks what they do
 * in response. A test builds a control, binds its events to a Recorder on the "Controller" object,
 * and sends touches through PointerFixture::frame(), which runs the pointer once per call. The
 * pointer finds the control, the control fires its bindings, and the Recorder's list shows which
 * calls came and in what order. Two tests skip the pointer and call the joystick's axis formula or
 * the field's editing methods directly.
 */
#include <gtest/gtest.h>

#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/joystick.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_pointer.h"
#include "ui_fixture.h"

using namespace tv;

namespace {
// Records the calls bindings make.
struct Recorder : Component {
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    // to_string writes six decimals and substr cuts without rounding: 1.0f becomes "1.0" here, and
    // 0.25f becomes "0.25" in Volume.
    void Throttle(float v) { calls.push_back("Throttle " + std::to_string(v).substr(0, 3)); }
    void Volume(float v) { calls.push_back("Volume " + std::to_string(v).substr(0, 4)); }
    static void describe(ComponentSchema<Recorder>& s) {
        // These names are what call() stores as the operation, so a renamed entry must be renamed
        // in the tests' bindings too.
        s.op("Hit", &Recorder::Hit).op("Throttle", &Recorder::Throttle).op("Volume", &Recorder::Volume);
    }
};
TV_REGISTER_COMPONENT(Recorder)

BoundCall call(GameObject* target, const char* op, OpArg arg = {}, bool dynamic = false) {
    BoundCall c;
    c.target = target;
    c.component = "Recorder";
    c.operation = op;
    c.arg = std::move(arg);
    // When set, the control's own value is passed instead of arg; the slider test binds Volume
    // with an empty arg and still records 0.25.
    c.dynamicArg = dynamic;
    return c;
}

struct PointerFixture : tvtest::UiFixture {
    UiPointer pointer;
    Recorder* rec = nullptr;
    // The tests find this object by its name when they bind calls, so the name has to stay the
    // same in both places.
    PointerFixture() { rec = scene->createObject("Controller")->addComponent<Recorder>(); }
    // One frame: input starts fresh, the touch is reported, the pointer acts.
    void frame(Touch::Phase phase, Vec2 p, int id = 0) {
        input.beginFrame();
        touch(phase, p, id);
        // The window equals the canvas reference size, so the scale is 1 and touch positions can
        // be worked out directly from element sizes.
        pointer.process(*scene, input, 1920, 1080);
    }
};
}  // namespace

TEST(UiPointer, HeldButtonPressesAndReleasesAndClicksOnlyWhenLetGoInside) {
    PointerFixture f;
    // Covers x 860 to 1060 and y 440 to 640, so 1500 is well outside and (1000, 560) inside.
    GameObject* pedal = f.element("pedal", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    pedal->addComponent<Image>();
    auto* b = pedal->addComponent<Button>();
    b->onPress.calls = {call(f.rec->gameObject().scene().find("Controller"), "Throttle", 1.0f)};
    b->onRelease.calls = {call(f.scene->find("Controller"), "Throttle", 0.0f)};
    b->onClick.calls = {call(f.scene->find("Controller"), "Hit")};
    f.frame(Touch::Phase::Began, {960, 540});
    EXPECT_TRUE(b->isPressed());
    f.frame(Touch::Phase::Moved, {1500, 540});  // slid off: still held, as a pedal should be
    f.frame(Touch::Phase::Ended, {1500, 540});
    f.frame(Touch::Phase::Began, {1000, 560});
    f.frame(Touch::Phase::Ended, {1000, 560});
    // The first touch ends outside and gives press and release only. The second ends inside and
    // adds the click, which comes after the release.
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"Throttle 1.0", "Throttle 0.0", "Throttle 1.0", "Throttle 0.0", "Hit"}));
    EXPECT_FALSE(b->isPressed());
}

TEST(UiPointer, HidingAHeldControlReleasesIt) {
    PointerFixture f;
    GameObject* panel = f.element("driving", nullptr, {0, 0}, {1, 1}, {0, 0});
    GameObject* pedal = f.element("pedal", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    auto* b = pedal->addComponent<Button>();
    b->onRelease.calls = {call(f.scene->find("Controller"), "Throttle", 0.0f)};
    f.frame(Touch::Phase::Began, {960, 540});
    panel->setActive(false);
    // Checked before another frame runs: the release is sent from within setActive(), and hiding
    // the parent panel is enough to cause it.
    EXPECT_EQ(f.rec->calls, std::vector<std::string>{"Throttle 0.0"});
    f.frame(Touch::Phase::Ended, {960, 540});
    EXPECT_EQ(f.rec->calls.size(), 1u) << "the release is not sent twice";
}

TEST(UiPointer, PanelsInFrontSwallowTouchesAndChildIconsForwardToTheirButton) {
    PointerFixture f;
    GameObject* button = f.element("button", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300});
    button->addComponent<Button>()->onClick.calls = {call(f.scene->find("Controller"), "Hit")};
    // The icon covers the middle of the button and has no Button of its own, so the tap at the
    // centre lands on it first and must be passed up to the parent.
    GameObject* icon = f.element("icon", button, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    icon->addComponent<Image>()->icon = "horn";
    f.frame(Touch::Phase::Began, {960, 540});
    f.frame(Touch::Phase::Ended, {960, 540});
    EXPECT_EQ(f.rec->calls.size(), 1u) << "tap on the icon clicks the button";
    // Created last under the canvas and stretched over all of it, so it lies in front of the
    // button. It has no button above it to forward to, and the tap ends there.
    GameObject* cover = f.element("cover", nullptr, {0, 0}, {1, 1}, {0, 0});
    cover->addComponent<Image>()->color = {0, 0, 0, 0.8f};
    f.frame(Touch::Phase::Began, {960, 540});
    f.frame(Touch::Phase::Ended, {960, 540});
    EXPECT_EQ(f.rec->calls.size(), 1u) << "the cover panel took the tap";
}

TEST(UiPointer, SliderFollowsTheFingerAndCallsItsBindingWithTheValue) {
    PointerFixture f;
    GameObject* o = f.element("volume", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 60});
    auto* s = o->addComponent<Slider>();
    s->onValueChanged.calls = {call(f.scene->find("Controller"), "Volume", {}, true)};
    // The slider spans x 460 to 1460, so 710 is 250 / 1000 = 0.25 of the way. The move to 2960 is
    // far past the right end and is clamped to 1.
    f.frame(Touch::Phase::Began, {960 - 250, 540});
    f.frame(Touch::Phase::Moved, {960 + 2000, 540});
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    // The touch that begins the drag already sets the value and calls the binding; the move makes
    // the second call.
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"Volume 0.25", "Volume 1.00"}));
}

TEST(Joystick, AxesClampToTheRadiusAndCutTheDeadZone) {
    struct Case {
        Vec2 offset;
        Vec2 axes;
    } cases[] = {
        {{0, 0}, {0, 0}},         {{5, 0}, {0, 0}},   // inside the dead zone of 10
        {{100, 0}, {1, 0}},       {{-300, 0}, {-1, 0}},
        {{0, 55}, {0, 0.5f}},     {{60, 80}, {0.6f, 0.8f}},  // on the rim, direction kept
        {{600, 800}, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        // Radius 100 and dead zone 0.1, so travel counts from 10 to 100 pixels: an offset of 55
        // gives (55 - 10) / (100 - 10) = 0.5. Past the rim the length is cut to 1 and the
        // direction stays, so (600, 800) gives the same as (60, 80).
        const Vec2 a = Joystick::axesFor(c.offset, 100, 0.1f);
        EXPECT_NEAR(a.x, c.axes.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(a.y, c.axes.y, 1e-4f) << c.offset.x << "," << c.offset.y;
    }
}

TEST(Joystick, DraggingSetsTheNamedAxesAndLettingGoCentresThem) {
    PointerFixture f;
    GameObject* o = f.element("joystick", nullptr, {0, 0}, {0, 0}, {300, 300}, {0.5f, 0.5f}, {300, 300, 0});
    auto* j = o->addComponent<Joystick>();
    j->radius = 100;
    // Without a dead zone the axes are just the clamped offset over the radius, which keeps the
    // expected values below simple.
    j->deadZone = 0;
    f.frame(Touch::Phase::Began, {300, 300});
    f.frame(Touch::Phase::Moved, {300 + 50, 300 + 500});
    // The offset (50, 500) is about 502.5 long; divided by that it gives 0.0995 and 0.995. The
    // finger has left the joystick's rectangle, but the drag goes on.
    EXPECT_NEAR(f.input.getAxis("HorizontalJoystick"), 0.0995f, 1e-3f);
    EXPECT_NEAR(f.input.getAxis("VerticalJoystick"), 0.995f, 1e-3f);
    EXPECT_NEAR(glm::length(j->knobOffset()), 100, 1e-3f);
    f.frame(Touch::Phase::Ended, {350, 800});
    EXPECT_EQ(f.input.getAxis("HorizontalJoystick"), 0);
    EXPECT_EQ(f.input.getAxis("VerticalJoystick"), 0);
    f.input.setAxis("VerticalJoystick", 0.3f);  // a script's value is left alone when nobody drags
    // An idle frame: finger 9 never began a touch, so it grabs nothing. A joystick that wrote its
    // centred axes every frame would overwrite the 0.3 here.
    f.frame(Touch::Phase::Stationary, {0, 0}, 9);
    EXPECT_FLOAT_EQ(f.input.getAxis("VerticalJoystick"), 0.3f);
}

TEST(InputField, EditsUtf8ByCharactersWithinTheLimit) {
    tvtest::UiFixture f;
    auto* field = f.scene->createObject("name")->addComponent<InputField>();
    field->characterLimit = 6;
    // The steps run in order on one field, so each row starts from the text and caret the row
    // before left. The caret counts characters, not bytes: each Cyrillic letter takes two bytes in
    // UTF-8.
    struct Step {
        const char* action;
        const char* arg;
        const char* text;
        int caret;
    } steps[] = {
        {"type", "Вася", "Вася", 4},  {"left", "", "Вася", 3},    {"type", "!", "Вас!я", 4},
        {"type", "ёжик", "Вас!ёя", 5}, // only one more fits under 6 characters
        {"back", "", "Вас!я", 4},       {"home", "", "Вас!я", 0},    {"delete", "", "ас!я", 0},
        {"back", "", "ас!я", 0},        {"end", "", "ас!я", 4},      {"type", "\xD0", "ас!я", 4},  // half a letter
        {"type", "a\tb", "ас!яab", 6},
    };
    for (const Step& s : steps) {
        // Copied into a string so that == compares the letters; on two char pointers it would
        // compare addresses.
        const std::string a = s.action;
        if (a == "type") field->insertText(s.arg);
        else if (a == "left") field->moveCaret(-1);
        else if (a == "back") field->backspace();
        else if (a == "delete") field->deleteForward();
        else if (a == "home") field->caretToStart();
        else if (a == "end") field->caretToEnd();
        EXPECT_EQ(field->text, s.text) << "after " << a << " '" << s.arg << "'";
        // Also covers input that changes nothing: backspace at the start, an incomplete UTF-8
        // sequence, and the tab dropped from between "a" and "b".
        EXPECT_EQ(field->caret(), s.caret) << "after " << a << " '" << s.arg << "'";
    }
}

TEST(InputField, FocusedFieldTakesTypedTextAndEditingKeys) {
    PointerFixture f;
    GameObject* o = f.element("field", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 100});
    auto* field = o->addComponent<InputField>();
    f.frame(Touch::Phase::Began, {960, 540});
    EXPECT_EQ(f.pointer.focusedField(), field);
    // Steps the frame by hand, because frame() would report a touch as well. Text and keys go in
    // after beginFrame() and before process(), which hands them to the focused field.
    f.input.beginFrame();
    f.input.addTextInput("Ира");
    f.pointer.process(*f.scene, f.input, 1920, 1080);
    f.input.beginFrame();
    f.input.setKey("Backspace", true);
    f.pointer.process(*f.scene, f.input, 1920, 1080);
    // One Backspace removes the whole last letter, both of its bytes.
    EXPECT_EQ(field->text, "Ир");
    f.frame(Touch::Phase::Began, {100, 100});  // a tap elsewhere ends the edit
    EXPECT_EQ(f.pointer.focusedField(), nullptr);
    EXPECT_FALSE(field->focused());
}

TEST(InputField, AFieldThatAsksTakesTheKeysWhenItShowsAndKeepsThemWhileEnterLeavesItShowing) {
    PointerFixture f;
    GameObject* o = f.element("field", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 100});
    // Hidden before the field is added, so the field's first showing is the setActive(true)
    // further down.
    o->setActive(false);
    auto* field = o->addComponent<InputField>();
    field->focusOnShow = true;
    field->onSubmit.calls = {call(f.scene->find("Controller"), "Hit")};
    // A stationary touch at the corner presses nothing; it only lets a frame pass. The hidden
    // field must not take the focus in it.
    f.frame(Touch::Phase::Stationary, {0, 0});
    EXPECT_EQ(f.pointer.focusedField(), nullptr);
    o->setActive(true);
    f.frame(Touch::Phase::Stationary, {0, 0});
    ASSERT_EQ(f.pointer.focusedField(), field) << "typing starts as the field shows";
    EXPECT_TRUE(f.input.typing());
    f.input.beginFrame();
    f.input.setKey("Return", true);
    f.pointer.process(*f.scene, f.input, 1920, 1080);
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"Hit"}));
    EXPECT_TRUE(f.input.typing()) << "the Enter that confirmed presses nothing else this frame";
    // The entry did not lead away (a refused name): the field still shows and keeps the keys.
    EXPECT_EQ(f.pointer.focusedField(), field);
    // The key goes up first, so this frame tests the kept focus without Return still held.
    f.input.setKey("Return", false);
    f.frame(Touch::Phase::Stationary, {0, 0});
    EXPECT_TRUE(f.input.typing());
    // Once it goes (the screen changed), the keys are the game's again.
    o->setActive(false);
    f.frame(Touch::Phase::Stationary, {0, 0});
    EXPECT_EQ(f.pointer.focusedField(), nullptr);
    // The focus is gone after the first hidden frame; typing() is checked only after one more.
    f.frame(Touch::Phase::Stationary, {0, 0});
    EXPECT_FALSE(f.input.typing());
}
