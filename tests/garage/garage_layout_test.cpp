// The garage's screens laid out in a window: every button a screen shows can be tapped at its
// centre, lies inside the window, and the garage canvas covers the city HUD.
#include <gtest/gtest.h>

#include "garage/garage_controller.h"
#include "garage/garage_city.h"
#include "platform/render/material.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_pointer.h"
#include "support/ui_boxes.h"

using namespace tv;

namespace {

// Lays the garage's screens out for several window sizes and checks them through real layout and
// pointer code rather than by calling handlers. The fixture opens the garage, and each test clicks
// its way to a screen, builds a fresh UiLayout from the scene as it then stands, and measures or
// presses what is shown. A press is a touch written into the shared input and handed to a
// UiPointer, so a button counts as reachable only if the pointer picks it. Clicks must follow the
// menus in order, because each screen is reached from the one before. The tall-window fixture
// reuses all this with another Screen size.
struct GarageLayout : tvtest::GarageCity {
    void SetUp() override {
        GarageCity::SetUp();
        startInGarage();
    }
    void click(const std::string& path) { clickAndSettle(path); }

    void touch(Touch::Phase phase, Vec2 p) {
        Touch t;
        t.position = p;
        t.phase = phase;
        input.touches() = {t};
    }

    // Presses every shown garage button at its centre (and lets go outside, so nothing runs); the
    // buttons under `covered` lie behind an overlay and must not take the press.
    void expectEveryButtonTappable(const std::string& screen, const std::string& covered, float width, float height) {
        UiLayout layout;
        layout.build(*scene, width, height);
        int buttons = 0;
        for (Button* b : scene->findComponents<Button>()) {
            GameObject& o = b->gameObject();
            // The rfind call with position 0 is a prefix test: it matches only when the path
            // begins with "GarageCanvas/". Buttons of other canvases and hidden ones are passed
            // over.
            if (!o.activeInHierarchy() || o.path().rfind("GarageCanvas/", 0) != 0) continue;
            ++buttons;
            const UiElement* e = layout.find(&o);
            ASSERT_NE(e, nullptr) << o.path();
            // screenPoint turns the element's own corner into window pixels, so any scale on the
            // element is included in the bounds checked below.
            const Vec2 lo = e->screenPoint(e->rectMin), hi = e->screenPoint(e->rectMax);
            const std::string where = screen + " " + std::to_string(int(width)) + "x" + std::to_string(int(height)) +
                                      ": " + o.path();
            EXPECT_TRUE(lo.x >= 0 && lo.y >= 0 && hi.x <= width && hi.y <= height) << where << " leaves the window";
            // The least width grows with the window height: 40 pixels at 1080, about 27 at 720 and
            // about 57 at 1536.
            EXPECT_GT(hi.x - lo.x, 40 * height / 1080) << where << " is too small to hit";
            // A new pointer for each button keeps a press held by the previous one from affecting
            // this result.
            UiPointer pointer;
            touch(Touch::Phase::Began, e->screenPoint((e->rectMin + e->rectMax) * 0.5f));
            pointer.process(*scene, input, width, height);
            if (!covered.empty() && o.path().rfind(covered, 0) == 0)
                EXPECT_FALSE(b->isPressed()) << where << " can be tapped through the overlay";
            else
                EXPECT_TRUE(b->isPressed()) << where << " is covered at its centre";
            touch(Touch::Phase::Ended, {-1000, -1000});
            pointer.process(*scene, input, width, height);
        }
        // Without this count a screen that matched no buttons would pass, since the loop would
        // check nothing. At least three are required.
        EXPECT_GT(buttons, 2) << screen;
    }
    void expectEveryButtonTappable(const std::string& screen, const std::string& covered = "") {
        // A normal phone, a long phone and a tablet, all in landscape.
        for (const Vec2 size : {Vec2(1280, 720), Vec2(2340, 1080), Vec2(2048, 1536)})
            expectEveryButtonTappable(screen, covered, size.x, size.y);
    }
};

// Both findPath results are used even though UI_game is inactive, so the lookup also reaches
// hidden objects. The order must be strictly greater, since equal values would not settle which
// canvas is on top.
TEST_F(GarageLayout, GarageCanvasDrawsOverTheHiddenCityHud) {
    const Canvas* garage = scene->findPath("GarageCanvas")->getComponent<Canvas>();
    const Canvas* hud = scene->findPath("UI_game")->getComponent<Canvas>();
    ASSERT_NE(garage, nullptr);
    ASSERT_NE(hud, nullptr);
    EXPECT_GT(garage->sortOrder, hud->sortOrder);
    EXPECT_FALSE(scene->findPath("UI_game")->activeInHierarchy());
    ASSERT_NE(scene->findPath("DropCanvas")->getComponent<Canvas>(), nullptr);
}

TEST_F(GarageLayout, EveryScreenShowsItsButtonsInTheWindow) {
    expectEveryButtonTappable("main");
    click("GarageCanvas/ui_mainpanel/button_menuupgrades");
    expectEveryButtonTappable("upgrades");
    click("GarageCanvas/ui_upgradepanel/button_menutuning");
    for (const char* tab : {"changewheels", "changecolors", "changetinted", "changesuspens", "changespoiler"}) {
        click(std::string("GarageCanvas/ui_tuningpanel/button_tab_") + tab);
        expectEveryButtonTappable(tab);
    }
    // The shop button sits on the main panel, so the test has to walk back through upgrades before
    // it can open the shop.
    click("GarageCanvas/ui_tuningpanel/button_back_to_menuupgrades");
    click("GarageCanvas/ui_upgradepanel/button_back_to_maingarage");
    click("GarageCanvas/ui_mainpanel/button_menushop");
    // The main panel's buttons are still active behind the shop, so they are counted and measured
    // like the rest but must refuse the press.
    expectEveryButtonTappable("shop", "GarageCanvas/ui_mainpanel/");
    click("GarageCanvas/button_settings");
    expectEveryButtonTappable("settings", "GarageCanvas/ui_mainpanel/");
}

TEST_F(GarageLayout, FeatureBarsFillFromTheirLeftEnd) {
    UiLayout layout;
    layout.build(*scene, 1920, 1080);
    GameObject* line = gc->feature_power_line;
    ASSERT_NE(line, nullptr);
    const UiElement* bar = layout.find(line);
    ASSERT_NE(bar, nullptr);
    // size() gives the width before the bar's own scale, while screenPoint includes it. A bar 200
    // wide at scale 0.15 therefore ends 30 pixels right of its left end.
    const float left = bar->screenPoint(bar->rectMin).x, full = bar->size().x;
    EXPECT_FLOAT_EQ(line->localScale().x, 0.15f);
    EXPECT_NEAR(bar->screenPoint(bar->rectMax).x - left, 0.15f * full, 0.01f);
    // The fill is the bar's own rectangle, so it shows exactly the scaled part.
    const UiElement* fill = layout.find(line->children().at(0));
    ASSERT_NE(fill, nullptr);
    EXPECT_NEAR(fill->screenPoint(fill->rectMin).x, left, 0.01f);
    EXPECT_NEAR(fill->screenPoint(fill->rectMax).x, left + 0.15f * full, 0.01f);
}

}  // namespace

namespace {

// A tall window (700x1000) is laid out as a tablet, whose panels grow: the garage shows enough of
// its layout that the header's parts and the panels of each screen still stand apart.
struct GarageTallWindow : GarageLayout {
    void SetUp() override {
        // The size is set before the base SetUp, so the garage already starts up in the tall
        // window.
        Screen::width = 700;
        Screen::height = 1000;
        GarageLayout::SetUp();
    }
    void TearDown() override {
        // Screen's size is static and outlives the fixture, so without this reset later tests in
        // the same run would start at 700x1000.
        Screen::width = 1280;
        Screen::height = 720;
        GarageLayout::TearDown();
    }
    // The caller names only the panels of its screen; the header parts are added here to the
    // by-value list. Titles and avatars of all three sections are listed because hidden ones drop
    // out below.
    void expectApart(const std::string& screen, std::vector<std::string> paths) {
        for (const char* p : {"maingarage_image_plate", "my_garage_text", "shop_text", "setting_text", "my_garage_avatar",
                              "shop_avatar", "setting_avatar", "wallet", "button_settings"})
            paths.push_back(p);
        std::vector<GameObject*> shown;
        for (const std::string& p : paths) {
            GameObject* o = scene->findPath("GarageCanvas/" + p);
            // A path that doesn't exist is a failure, while an object that exists but is hidden is
            // simply left out. A renamed part thus can't slip out of the check unnoticed.
            ASSERT_NE(o, nullptr) << p;
            if (o->activeInHierarchy()) shown.push_back(o);
        }
        // This must stay equal to the Screen size given in SetUp, or the layout would be measured
        // for another window than the one the garage was started in.
        const Vec2 size(700, 1000);
        UiLayout layout;
        layout.build(*scene, size.x, size.y);
        for (const std::string& fault : tvtest::overlaps(layout, shown, size)) ADD_FAILURE() << screen << ": " << fault;
    }
};

TEST_F(GarageTallWindow, HeaderAndPanelsStandApartOnEveryScreen) {
    expectApart("main", {"ui_leftfeaturepanel"});
    click("GarageCanvas/ui_mainpanel/button_menuupgrades");
    expectApart("upgrades", {"ui_leftfeaturepanel", "ui_upgradepanel/upgrade_power_bg",
                             "ui_upgradepanel/upgrade_speed_bg", "ui_upgradepanel/upgrade_tuning_bg"});
    click("GarageCanvas/ui_upgradepanel/button_back_to_maingarage");
    click("GarageCanvas/ui_mainpanel/button_menushop");
    // With no panels named, only the visible header parts are compared with one another.
    expectApart("shop", {});
    click("GarageCanvas/button_settings");
    expectApart("settings", {});
}

}  // namespace
