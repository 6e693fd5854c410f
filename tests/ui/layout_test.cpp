/*
 * Checks where UI rectangles end up in the window: the canvas scale by itself, then elements laid
 * out for a given window size, and last which element lies under a point. In the layout tests the
 * fixture puts objects under its canvas, build() turns the scene into elements, and find() or
 * hit() reads them back. Window coordinates start at the bottom left and grow upward.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui_layout.h"
#include "ui_fixture.h"

using namespace tv;

namespace {
struct Box {
    Vec2 min, max;
};
Box screenBox(const UiElement& e) {
    // Turning or mirroring can swap the two corners, so min and max are taken again. Two opposite
    // corners give the exact bounds only for turns by multiples of 90 degrees.
    const Vec2 a = e.screenPoint(e.rectMin), b = e.screenPoint(e.rectMax);
    return {glm::min(a, b), glm::max(a, b)};
}
void expectBox(const Box& b, Vec2 min, Vec2 max, const char* what) {
    EXPECT_NEAR(b.min.x, min.x, 0.01f) << what;
    EXPECT_NEAR(b.min.y, min.y, 0.01f) << what;
    EXPECT_NEAR(b.max.x, max.x, 0.01f) << what;
    EXPECT_NEAR(b.max.y, max.y, 0.01f) << what;
}
}  // namespace

TEST(CanvasScale, BlendsWidthAndHeightInLogSpace) {
    Canvas c;
    struct Case {
        float w, h, match, scale;
    } cases[] = {
        {1920, 1080, 0.5f, 1}, {960, 540, 0.5f, 0.5f}, {3840, 1080, 0, 2}, {3840, 1080, 1, 1},
        {3840, 540, 0.5f, 1},  // twice as wide, half as high
        {2340, 1080, 1, 1},
    };
    // 3840 x 540 has ratios 2 and 0.5 to the reference; halfway between their logarithms is 1,
    // where a plain average gives 1.25. Match 0 uses the width ratio alone, match 1 the height
    // ratio.
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFactor(k.w, k.h), k.scale, 1e-4f) << k.w << "x" << k.h << " match " << k.match;
    }
}

TEST(CanvasScale, AMinimumShownKeepsEdgePanelsOnWindowsOfAnyShape) {
    Canvas c;
    c.minShown = {1350, 960};
    struct Case {
        float w, h, scale;
    } cases[] = {{1920, 1080, 1}, {1280, 720, 1280.0f / 1920}, {720, 1280, 720.0f / 1350}, {3840, 800, 800.0f / 960}};
    for (const Case& k : cases) {
        EXPECT_NEAR(c.scaleFactor(k.w, k.h), k.scale, 1e-4f) << k.w << "x" << k.h;
        // Window size over scale is the canvas area shown: 720 x 1280 at 720/1350 shows 1350 x
        // 2400, 3840 x 800 at 800/960 shows 4608 x 960.
        EXPECT_GE(k.w / c.scaleFactor(k.w, k.h), 1350 - 0.01f);
        EXPECT_GE(k.h / c.scaleFactor(k.w, k.h), 960 - 0.01f);
    }
}

TEST(UiLayout, AnchorsPivotsAndOffsetsPlaceElementsOnTheWindow) {
    tvtest::UiFixture f;
    // Window at half the reference size: every reference pixel is half a window pixel.
    GameObject* corner = f.element("corner", nullptr, {1, 0}, {1, 0}, {200, 100}, {1, 0}, {-20, 40, 0});
    GameObject* stretch = f.element("stretch", nullptr, {0, 0}, {1, 0.5f}, {-100, 0});
    GameObject* child = f.element("child", stretch, {0, 1}, {0, 1}, {50, 50}, {0, 1});
    UiLayout layout;
    layout.build(*f.scene, 960, 540);
    expectBox(screenBox(*layout.find(corner)), {960 - 110, 20}, {960 - 10, 70}, "bottom-right anchored");
    // Between spread anchors sizeDelta is added to the anchored span: 1920 - 100 = 1820 reference
    // pixels, 910 in the window, centred by the pivot from 25 to 935.
    expectBox(screenBox(*layout.find(stretch)), {25, 0}, {935, 270}, "stretched across with margins");
    expectBox(screenBox(*layout.find(child)), {25, 245}, {50, 270}, "child at its parent's top left");
}

TEST(UiLayout, LocalScaleAndRotationActAboutThePivot) {
    tvtest::UiFixture f;
    GameObject* panel = f.element("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
    panel->setLocalScale({0.75f, 0.75f, 1});
    GameObject* needle = f.element("needle", nullptr, {0, 0}, {0, 0}, {20, 200}, {0.5f, 0}, {300, 300, 0});
    // The speedometer's way of turning: (0, 180, z); the Y half-turn mirrors, so z turns the other way.
    needle->setLocalEulerAngles({0, 180, 90});
    UiLayout layout;
    layout.build(*f.scene, 1920, 1080);
    expectBox(screenBox(*layout.find(panel)), {960 - 150, 540 - 75}, {960 + 150, 540 + 75}, "scaled 0.75");
    // The point is relative to the pivot at (300, 300). The z turn alone would lay the tip to the
    // left at x = 100; the half-turn about Y mirrors it to 500.
    const Vec2 tip = layout.find(needle)->screenPoint({0, 200});
    EXPECT_NEAR(tip.x, 500, 0.01f);
    EXPECT_NEAR(tip.y, 300, 0.01f);
}

TEST(UiLayout, HitTestingFindsTheFrontMostElementAndSkipsHiddenOnes) {
    tvtest::UiFixture f;
    GameObject* back = f.element("back", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    GameObject* front = f.element("front", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    GameObject* tilted = f.element("tilted", nullptr, {0, 0}, {0, 0}, {200, 20}, {0.5f, 0.5f}, {300, 300, 0});
    tilted->setLocalEulerAngles({0, 0, 90});
    UiLayout layout;
    auto any = [](const UiElement&) { return true; };
    auto hitAt = [&](Vec2 p) {
        // Built anew for each query, since the test hides and flattens elements in between.
        layout.build(*f.scene, 1920, 1080);
        const UiElement* e = layout.hit(p, any);
        return e ? e->object : nullptr;
    };
    EXPECT_EQ(hitAt({960, 540}), front);
    EXPECT_EQ(hitAt({960 + 150, 540}), back);
    EXPECT_EQ(hitAt({960 + 250, 540}), f.canvas);
    EXPECT_EQ(hitAt({300, 390}), tilted) << "turned a quarter: tall, not wide";
    EXPECT_EQ(hitAt({390, 300}), f.canvas);
    front->setActive(false);
    EXPECT_EQ(hitAt({960, 540}), back);
    back->setLocalScale({0, 0, 1});  // flattened: nothing can hit it
    EXPECT_EQ(hitAt({960, 540}), f.canvas);
}
