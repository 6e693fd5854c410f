// The hint to the controls sheet: on screen in a window for its first seconds, fading out, gone
// for good once the sheet was opened, and never without a window.
#include <gtest/gtest.h>

#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/window/controls_hint.h"
#include "platform/window/window_service.h"
#include "support/engine_fixture.h"

namespace {

// Stands in for the real window; a test sets sheetOpened to act as the player opening the sheet.
struct FakeWindow : tv::WindowService {
    bool sheetOpened = false;
    bool requestScreenshot(const std::filesystem::path&) override { return false; }
    bool controlsSheetOpened() const override { return sheetOpened; }
};

struct ControlsHintTest : tvtest::EngineTest {
    FakeWindow window;
    tv::GameObject* plate = nullptr;
    tv::Text* label = nullptr;

    void build(bool windowed) {
        // The service is set, or cleared with null, before the hint component is added, so the
        // hint finds the right state from its first frame.
        engine->provide<tv::WindowService>(windowed ? &window : nullptr);
        plate = scene->createObject("Hint");
        // An opacity below 1 shows whether the hint scales the plate's own alpha or overwrites it.
        plate->addComponent<tv::Image>()->color = {0, 0, 0, 0.8f};
        label = scene->createObject("Text", plate)->addComponent<tv::Text>();
        plate->addComponent<tv::ControlsHint>();
    }
    void TearDown() override {
        // The engine is handed a pointer to this fixture's member, so it gives it up before the
        // base class tears down.
        engine->provide<tv::WindowService>(nullptr);
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(ControlsHintTest, ShowsFadesAndGoesInAWindow) {
    build(true);
    run(1);
    ASSERT_TRUE(plate->activeSelf());
    EXPECT_EQ(label->text, "F1: controls and keys");
    EXPECT_FLOAT_EQ(plate->getComponent<tv::Image>()->color.a, 0.8f) << "the plate keeps its own opacity at first";
    // This makes 11.5 seconds in all, inside the fade; one second more and the hint must be gone.
    run(10.5f);
    ASSERT_TRUE(plate->activeSelf());
    EXPECT_LT(label->color.a, 1.0f) << "fading in its last seconds";
    EXPECT_GT(label->color.a, 0.0f);
    EXPECT_LT(plate->getComponent<tv::Image>()->color.a, 0.8f);
    run(1);
    EXPECT_FALSE(plate->activeSelf());
}

TEST_F(ControlsHintTest, GoesOnceTheSheetWasOpened) {
    build(true);
    run(1);
    ASSERT_TRUE(plate->activeSelf());
    window.sheetOpened = true;
    // One frame is enough, and it comes long before the hint would have run out by itself.
    frame();
    EXPECT_FALSE(plate->activeSelf());
}

TEST_F(ControlsHintTest, NeverShowsWithoutAWindow) {
    build(false);
    frame();
    EXPECT_FALSE(plate->activeSelf());
}
