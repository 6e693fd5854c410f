// Screen-shape classes and what they do to the panels, for fixed shapes and a window resized
// while it runs.
#include <gtest/gtest.h>

#include "core/screen_shape.h"
#include "core/ui_ratio_size.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace tv;

namespace {

// classify() answers 0 between two classes, while nearest() still picks one. With the added 0.01,
// 1884x1000 gives 1.894 and 1886x1000 gives 1.896, so the expected split lies between them, near
// 1.895; the lower gap splits near 1.505 in the same way.
TEST(ScreenShape, ClassesOfTheListedShapesAndTheGaps) {
    struct Case {
        int w, h;
        int type;     // 0: in a gap
        int nearest;  // what a first measurement in a gap takes
    } cases[] = {
        {2340, 1080, 1, 1}, {1280, 720, 2, 2}, {2048, 1536, 3, 3},
        {1900, 1000, 1, 1},  // exactly 1.9: 1.91 with the 0.01
        {1880, 1000, 0, 2}, {1884, 1000, 0, 2}, {1886, 1000, 0, 1}, {1890, 1000, 0, 1},  // 1.89..1.9
        {1490, 1000, 0, 3}, {1494, 1000, 0, 3}, {1496, 1000, 0, 2}, {1500, 1000, 0, 2},  // 1.5..1.51
        {720, 1280, 3, 3}, {4000, 1000, 1, 1},  // far outside the phone shapes
    };
    for (const Case& c : cases) {
        // The casts keep the division from truncating: 1280 / 720 in integers would be 1.
        const float r = static_cast<float>(c.w) / static_cast<float>(c.h) + 0.01f;
        EXPECT_EQ(screen_shape::classify(r), c.type) << c.w << "x" << c.h;
        EXPECT_EQ(screen_shape::nearest(r), c.nearest) << c.w << "x" << c.h;
    }
}

// Puts the city's and the start menu's layout components in one scene, so a single screen size can
// be checked on both.
struct ScreenShapeTest : tvtest::EngineTest {
    UI_ratio_size* city = nullptr;
    UI_ratio_size_startmenu* menu = nullptr;
    GameObject *upgrade = nullptr, *mainPanel = nullptr, *right = nullptr, *prompt = nullptr, *menuButtons = nullptr;
    Canvas* canvas = nullptr;

    GameObject* panel(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax) {
        GameObject* o = scene->createObject(name, parent);
        auto* r = o->addComponent<RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        return o;
    }
    // Screen is set before the objects exist, and the fields are wired before the single frame at
    // the end, so the first measurement already sees the right size and the panels.
    void build(int w, int h) {
        Screen::width = w;
        Screen::height = h;
        GameObject* root = scene->createObject("Canvas");
        canvas = root->addComponent<Canvas>();
        upgrade = panel("Panel_upgrade_elements", root, {0, 0.5f}, {0, 0.5f});
        mainPanel = panel("Panel_buttons_group", root, {0, 0}, {1, 1});  // fills the screen
        right = panel("Panel_right_control", root, {1, 0}, {1, 0});
        // This panel is handed to neither component, yet expectLayout() expects it to shift with
        // the class.
        prompt = panel("UI_game_prompt", root, {0.5f, 0.5f}, {0.5f, 0.5f});
        menuButtons = panel("right_panel_main", root, {1, 0.5f}, {1, 0.5f});
        city = scene->createObject("UI_ratio_size")->addComponent<UI_ratio_size>();
        city->Panel_upgrade_elements = upgrade;
        city->Panel_buttons_group = mainPanel;
        city->Panel_right_control = right;
        menu = scene->createObject("UI_ratio_size_startmenu")->addComponent<UI_ratio_size_startmenu>();
        menu->right_panel_main = menuButtons;
        frame();
    }
    // Screen's size is static and would carry over into later tests, so 1280x720 is put back.
    void TearDown() override {
        Screen::width = 1280;
        Screen::height = 720;
        EngineTest::TearDown();
    }
    // Holds the expected values for each class: 1 shrinks and shifts one way, 3 grows and shifts
    // the other, 2 leaves scale 1 and position 0. The comparisons are exact and are repeated after
    // resizes, so scales must be set from a base rather than multiplied onto the last result; 0.75
    // followed by 1.1 would otherwise give 0.825.
    void expectLayout(int type, const char* what) {
        const Vec3 up = type == 1 ? Vec3(0.75f, 0.75f, 1) : type == 3 ? Vec3(1.1f, 1.1f, 1) : Vec3(1);
        const Vec3 group = type == 1 ? Vec3(0.8f, 0.75f, 1) : Vec3(1);  // a full-screen panel never grows
        const Vec3 place = type == 1 ? Vec3(-65, -36, 0) : type == 3 ? Vec3(40, 15, 0) : Vec3(0);
        const float s = type == 1 ? 0.9f : type == 3 ? 1.1f : 1;
        EXPECT_EQ(city->ratio_type, type) << what;
        EXPECT_EQ(menu->ratio_type, type) << what;
        EXPECT_EQ(upgrade->localScale(), up) << what;
        EXPECT_EQ(mainPanel->localScale(), group) << what;
        EXPECT_EQ(prompt->localPosition(), place) << what;
        EXPECT_EQ(menuButtons->localScale(), Vec3(s, s, 1)) << what;
    }
};

TEST_F(ScreenShapeTest, EachShapeGetsItsColumnAndAGapItsNearerClass) {
    struct Case {
        int w, h, type;
    } cases[] = {{2340, 1080, 1}, {1280, 720, 2}, {2048, 1536, 3}, {1900, 1000, 1}, {1884, 1000, 2}, {1496, 1000, 2}, {1494, 1000, 3}};
    for (const Case& c : cases) {
        // A fresh scene gives new components with no earlier class, so the gap sizes are first
        // measurements. The scene pointer must be taken again before build() uses it.
        engine->loadEmptyScene("shape");
        scene = engine->scene();
        build(c.w, c.h);
        expectLayout(c.type, (std::to_string(c.w) + "x" + std::to_string(c.h)).c_str());
        EXPECT_EQ(city->display_ratio, static_cast<float>(c.w) / static_cast<float>(c.h) + 0.01f);
        EXPECT_TRUE(tvtest::logMentions(log, screen_shape::logName(c.type)));
    }
}

TEST_F(ScreenShapeTest, AResizedWindowIsMeasuredAgainAndAGapKeepsTheClassItHad) {
    build(1280, 720);
    expectLayout(2, "start");
    EXPECT_EQ(canvas->minShown, Vec2(screen_shape::kShownWidth, screen_shape::kShownHeight)) << "panels stay on an extreme window";
    // The order matters, since a gap keeps the class of the step before. 1880x1000 gives 1.89,
    // which is nearer to class 2 but stays 1 after the wide steps; 1496x1000 gives 1.506 and stays
    // 3 after 960x720, though a first measurement would take 2.
    struct Step {
        int w, h, type;
    } steps[] = {{2340, 1080, 1}, {1888, 1000, 1}, {1880, 1000, 1}, {960, 720, 3}, {1496, 1000, 3}, {1280, 720, 2}};
    for (const Step& s : steps) {
        Screen::width = s.w;
        Screen::height = s.h;
        frame();
        expectLayout(s.type, (std::to_string(s.w) + "x" + std::to_string(s.h)).c_str());
        // A tablet's panels grow by a tenth: the canvas shows that much more, so they keep their room.
        const float grown = s.type == 3 ? 1.1f : 1.0f;
        EXPECT_EQ(canvas->minShown, Vec2(screen_shape::kShownWidth, screen_shape::kShownHeight) * grown) << s.w << "x" << s.h;
    }
}

}  // namespace
