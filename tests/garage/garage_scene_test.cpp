// The garage in the whole city scene, played through its own buttons.
#include <gtest/gtest.h>

#include "garage/garage_controller.h"
#include "garage/garage_city.h"
#include "garage/upgrade_tuning.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/render_settings.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicles/vehicle_controller.h"

using namespace tv;

namespace {

// Plays the garage inside the full city scene by firing its buttons and then reading the game
// state, the shown objects and the stored settings. The tests load the city, enter the garage and
// move from panel to panel, with one engine frame after each click so that its effects are in
// place before they are checked. A button can be clicked only while it is on screen, so the clicks
// must follow the menus in order. One test quits the engine and starts again to see what survives.
struct GarageScene : tvtest::GarageCity {
    void start() { startCity(); }
    // The click goes straight to the Button, so layout and overlays play no part here. A failed
    // ASSERT leaves only this helper; the calling test carries on with its next line.
    void click(const std::string& path) {
        GameObject* o = scene->findPath(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is not on screen";
        o->getComponent<Button>()->click();
        engine->frame(1.0f / 60);
    }
    // This means active along with all its parents, not placed inside the window. The path must
    // exist, since the result is used unchecked.
    bool onScreen(const std::string& path) { return scene->findPath(path)->activeInHierarchy(); }
};

// Buttons name their target component and operation as text, so a wrong name would otherwise show
// only when pressed. The garage canvas is inactive at this point, yet its buttons are found and
// checked too.
TEST_F(GarageScene, EveryButtonCallsAnOperationThatExists) {
    start();
    int buttons = 0;
    for (Button* b : scene->findComponents<Button>()) {
        const std::string path = b->gameObject().path();
        if (path.rfind("GarageCanvas/", 0) != 0 && path.rfind("DropCanvas/", 0) != 0) continue;
        ++buttons;
        ASSERT_FALSE(b->onClick.empty()) << b->gameObject().path();
        for (const BoundCall& c : b->onClick.calls) {
            ASSERT_NE(c.target, nullptr) << b->gameObject().path();
            Component* target = c.target->getComponent(c.component);
            ASSERT_NE(target, nullptr) << b->gameObject().path();
            // The operation is looked up on the component's class but not run, so the check leaves
            // the game unchanged.
            EXPECT_NE(target->componentClass()->op(c.operation), nullptr) << b->gameObject().path() << " " << c.operation;
        }
    }
    EXPECT_GT(buttons, 40) << "the garage has dozens of buttons";
}

TEST_F(GarageScene, StartsAsTheCityWithTheStockCar) {
    start();
    EXPECT_TRUE(onScreen("Main Camera"));
    EXPECT_FALSE(onScreen("GarageRoom/garage_camera"));
    EXPECT_FALSE(onScreen("GarageCanvas"));
    EXPECT_TRUE(onScreen("PlayerCar/Wheels/wheel_FL/game_wheel_01_FL"));
    EXPECT_FALSE(onScreen("PlayerCar/Wheels/wheel_FL/game_wheel_02_FL"));
    // Comparing pointers proves that the field refers to this very collider in the scene and not
    // to another wheel's.
    EXPECT_EQ(ut->game_car_wheel_BL_collider, scene->findPath("PlayerCar/wheel_BLWheelCollider")->getComponent<WheelCollider>());
    EXPECT_EQ(scene->findPath("UI_game/Panel_walk/Button_garage/text_garage_button")->getComponent<Text>()->text, "Garage");
    EXPECT_EQ(materials.get("car_body").color, (Color{0.85f, 0.82f, 0.72f, 1}));
    EXPECT_EQ(ut->text_cost_moneys_wheel6->text, "8000");
}

TEST_F(GarageScene, EarnBuyQuitAndComeBackWithTheLevelAndTheWheels) {
    start();
    // The 2100 is exactly what the two purchases below cost together, so the balance of 0 later
    // shows that both were paid.
    Garage_controller::moneys = 600 + 1500;
    Garage_controller::gold_parts = 1;
    gc->button_garage_enter();
    engine->frame(1.0f / 60);
    EXPECT_TRUE(onScreen("GarageRoom/garage_camera"));
    EXPECT_EQ(gc->text_menugarage_name->text, "my garage");

    click("GarageCanvas/ui_mainpanel/button_menuupgrades");
    click("GarageCanvas/ui_upgradepanel/button_upgrade_power");
    EXPECT_EQ(gc->power_engine_lvl, 1);
    EXPECT_EQ(scene->findPath("PlayerCar")->getComponent<VehicleController>()->enginePower, 70);

    click("GarageCanvas/ui_upgradepanel/button_menutuning");
    // No tab was clicked, so the tuning screen has to open on the wheels by itself.
    EXPECT_TRUE(onScreen("GarageCanvas/ui_tuningpanel/Panel_wheelpanels"));
    click("GarageCanvas/ui_tuningpanel/Panel_wheelpanels/slot_Button_select_wheel2/Button_select_wheel2");
    EXPECT_EQ(Garage_controller::moneys, 0);
    // The new wheels must appear on both the car driven in the city and the display car in the
    // garage.
    EXPECT_TRUE(onScreen("PlayerCar/Wheels/wheel_BR/game_wheel_02_BR"));
    EXPECT_TRUE(onScreen("GarageRoom/garage_car/garage_group_wheels2"));

    click("GarageCanvas/ui_tuningpanel/button_back_to_menuupgrades");
    click("GarageCanvas/ui_upgradepanel/button_back_to_maingarage");
    click("GarageCanvas/ui_mainpanel/button_back_to_game");
    EXPECT_TRUE(onScreen("Main Camera"));
    engine->quit();

    // Nothing is bought or set after this second start, so the level, the engine power of 70 and
    // the wheels must come from what the first run left behind.
    start();
    EXPECT_EQ(gc->power_engine_lvl, 1);
    EXPECT_EQ(scene->findPath("PlayerCar")->getComponent<VehicleController>()->enginePower, 70);
    EXPECT_TRUE(onScreen("PlayerCar/Wheels/wheel_FL/game_wheel_02_FL"));
    EXPECT_FALSE(onScreen("PlayerCar/Wheels/wheel_FL/game_wheel_01_FL"));
    EXPECT_TRUE(ut->wheel2_purchased);
}

TEST_F(GarageScene, SettingsPanelDrivesVolumeQualityAndLanguage) {
    start();
    gc->button_garage_enter();
    // No frame has run since entering the garage, so the canvas must be shown by the enter call
    // itself for this click to pass.
    click("GarageCanvas/button_settings");
    EXPECT_TRUE(onScreen("GarageCanvas/ui_settingpanel"));
    // The chosen options are lit, the others plain: high quality and the system's English.
    const auto lit = [&](const char* choice) {
        // For "quality_high" this gives button_quality_high, whose child
        // button_quality_high_chosen is the lit mark.
        const std::string b = std::string("GarageCanvas/ui_settingpanel/button_") + choice;
        return onScreen(b + "/button_" + choice + "_chosen");
    };
    EXPECT_TRUE(lit("quality_high") && lit("language_en"));
    EXPECT_FALSE(lit("quality_low") || lit("language_ru"));
    // Moving the slider has to write the store at once; no frame or save call comes between.
    scene->findPath("GarageCanvas/ui_settingpanel/ui_settings_sound_slider")->getComponent<Slider>()->setValue(0.25f);
    EXPECT_FLOAT_EQ(store.GetFloat("GameSoundVolume"), 0.25f);
    click("GarageCanvas/ui_settingpanel/button_quality_low");
    EXPECT_EQ(RenderSettings::qualityLevel, 0);
    click("GarageCanvas/ui_settingpanel/button_language_ru");
    EXPECT_EQ(gc->text_menugarage_name->text, "мой гараж");
    EXPECT_EQ(gc->text_changewheels->text, "изменить колеса");
    // Both marks of each pair are checked, so lighting the new choice without clearing the old one
    // would fail.
    EXPECT_TRUE(lit("quality_low") && lit("language_ru"));
    EXPECT_FALSE(lit("quality_high") || lit("language_en"));
    click("GarageCanvas/ui_settingpanel/button_settings_back");
    EXPECT_FALSE(onScreen("GarageCanvas/ui_settingpanel"));
}

}  // namespace
