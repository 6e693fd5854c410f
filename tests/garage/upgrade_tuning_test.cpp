/*
 * Presses the buttons of the tuning component `ut` and checks what each press leaves behind: the
 * objects switched on or off, the material colours, the suspension, the last sound, the balance
 * and the saved keys. A saved state goes into the store before build() or restart(), because the
 * component takes its choices from there. The balance is the static Garage_controller::moneys, so
 * a test sets it after building and before pressing. Tests that compare store.writes call
 * clearWrites() just before the press, so the list holds that press alone, in order.
 */
#include <array>
#include <functional>

#include "garage/garage_fixture.h"
#include "guidance/rotator_reclam.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using namespace tv;

namespace {

struct Tuning : tvtest::GarageFixture {
    Color body() { return materials.get("car_body").color; }
    Color glass() { return materials.get("car_glass").color; }
    // Sets count from 1, as in my_wheels, and each gives its four wheels in the order FL, FR, BL,
    // BR.
    std::vector<GameObject*> wheelsOfSet(int set) {
        // The slice below depends on this order: four wheels of one set side by side, and the sets
        // ascending. A wheel moved to another row would be tested as part of the wrong set.
        const auto all = std::array<GameObject*, 24>{
            ut->game_wheel_01_FL, ut->game_wheel_01_FR, ut->game_wheel_01_BL, ut->game_wheel_01_BR,
            ut->game_wheel_02_FL, ut->game_wheel_02_FR, ut->game_wheel_02_BL, ut->game_wheel_02_BR,
            ut->game_wheel_03_FL, ut->game_wheel_03_FR, ut->game_wheel_03_BL, ut->game_wheel_03_BR,
            ut->game_wheel_04_FL, ut->game_wheel_04_FR, ut->game_wheel_04_BL, ut->game_wheel_04_BR,
            ut->game_wheel_05_FL, ut->game_wheel_05_FR, ut->game_wheel_05_BL, ut->game_wheel_05_BR,
            ut->game_wheel_06_FL, ut->game_wheel_06_FR, ut->game_wheel_06_BL, ut->game_wheel_06_BR};
        // Set 3 takes elements 8 to 11: (3 - 1) * 4 is the first and 3 * 4 is one past the last.
        // Only 1 to 6 stay inside the array. The pointers are copied into the vector before the
        // local array ends.
        return {all.begin() + (set - 1) * 4, all.begin() + set * 4};
    }
    // Display wheels are switched as whole groups, unlike the single wheels of the game car. Index
    // 0 is set 1, so callers subtract one.
    std::array<GameObject*, 6> groups() {
        return {ut->garage_group_wheels1, ut->garage_group_wheels2, ut->garage_group_wheels3,
                ut->garage_group_wheels4, ut->garage_group_wheels5, ut->garage_group_wheels6};
    }
    // The array index and my_spoiler differ by two: my_spoiler 1 means no spoiler, so spoiler 1 at
    // index 0 is choice 2 and spoiler 3 at index 2 is choice 4.
    std::array<GameObject*, 3> gameSpoilers() { return {ut->game_car_spoiler1, ut->game_car_spoiler2, ut->game_car_spoiler3}; }
    std::array<GameObject*, 3> displaySpoilers() {
        return {ut->garage_car_spoiler1, ut->garage_car_spoiler2, ut->garage_car_spoiler3};
    }
    // Checks all the colliders, since a suspension choice has to reach each wheel and not just one
    // axle.
    void expectTravel(float travel) {
        for (WheelCollider* w : wheels) EXPECT_FLOAT_EQ(w->suspensionDistance, travel);
    }
};

bool shown(const GameObject* o) { return o->activeSelf(); }

// The store is empty here, so every expectation describes the defaults: choice 1 of wheels,
// colour, tint and suspension, and no spoiler.
TEST_F(Tuning, NewGameHasTheStockCarAndLockedParts) {
    build();
    EXPECT_EQ(ut->my_wheels, 1);
    for (GameObject* w : wheelsOfSet(1)) EXPECT_TRUE(shown(w));
    for (GameObject* w : wheelsOfSet(4)) EXPECT_FALSE(shown(w));
    EXPECT_EQ(body(), (Color{1, 0, 0, 1})) << "preset colour 1";
    EXPECT_FLOAT_EQ(glass().a, 0.3f);
    // Travel and the height of the display body change together with the suspension choice: 0.36
    // and 0.311 for choice 1, 0.1 and 0.183 for choice 2, 0.56 and 0.42 for choice 3.
    expectTravel(0.36f);
    EXPECT_FLOAT_EQ(ut->garage_car_body->localPosition().y, 0.311f);
    for (GameObject* s : gameSpoilers()) EXPECT_FALSE(shown(s));
    for (GameObject* s : displaySpoilers()) EXPECT_FALSE(shown(s));

    // Only the first entry spells out std::pair; the braced ones after it take their type from it.
    // For a locked part the lock image stands in place of the select button, so exactly one of the
    // two is shown.
    for (auto [lock, button] : {std::pair{ut->Image_block_corner_wheel3, ut->Button_select_wheel3},
                                {ut->Image_block_corner_wheel6, ut->Button_select_wheel6},
                                {ut->Image_block_corner_spoiler2, ut->Button_select_spoiler2},
                                {ut->Image_block_corner_spoiler3, ut->Button_select_spoiler3}}) {
        EXPECT_TRUE(shown(lock)) << lock->name();
        EXPECT_FALSE(shown(button)) << button->name();
    }
    EXPECT_TRUE(shown(ut->Button_select_wheel2));
    EXPECT_TRUE(shown(ut->Button_select_spoiler1));
    EXPECT_TRUE(shown(ut->panel_cost_in_wheel2));
    // While a set is unbought its price panel takes the place of the caption, which is therefore
    // empty. Buying the set hides the panel and fills in "select".
    EXPECT_EQ(ut->text_wheel2_select->text, "");
    EXPECT_EQ(ut->text_wheel1_select->text, "select");
    EXPECT_EQ(ut->text_cost_moneys_wheel2->text, std::to_string(kWheel2));
    EXPECT_EQ(ut->text_cost_moneys_spoiler3->text, std::to_string(kSpoiler3));
    EXPECT_EQ(ut->text_cost_moneys_wheel6->text, "") << "set 6's price label comes with the scene";
    EXPECT_EQ(ut->text_cost_moneys_colorrandom->text, std::to_string(kColor));
    EXPECT_EQ(ut->text_nospoiler_select->text, "demount");
    const Vec3 placed = ut->garage_car->localPosition();
    EXPECT_FLOAT_EQ(placed.x, -6.35f);
    EXPECT_FLOAT_EQ(placed.y, -1.5f);
    EXPECT_FLOAT_EQ(placed.z, 0.3f);
}

TEST_F(Tuning, AWheelSetIsChargedOnceAndThenFittedFree) {
    build();
    // The 50 left over shows that exactly the price is taken, not the whole balance.
    Garage_controller::moneys = kWheel2 + 50;
    clearWrites();
    ut->button_select_wheel_02();
    EXPECT_EQ(sound->clip, "purchase");
    EXPECT_EQ(Garage_controller::moneys, 50);
    // The comparison covers the order too: the reduced balance first, then the ownership, then the
    // choice. An additional write would also fail it.
    EXPECT_EQ(store.writes, (std::vector<std::string>{"moneys_save", "wheel2_purchased_save", "my_wheels_save"}));
    for (GameObject* w : wheelsOfSet(2)) EXPECT_TRUE(shown(w));
    for (GameObject* w : wheelsOfSet(1)) EXPECT_FALSE(shown(w));
    EXPECT_FALSE(shown(ut->Button_select_wheel2));
    EXPECT_TRUE(shown(ut->Image_ok_corner_wheel2));
    EXPECT_FALSE(shown(ut->panel_cost_in_wheel2));
    EXPECT_EQ(ut->text_wheel2_select->text, "select");

    // Set 1 is owned from the start, so going back to it costs nothing and plays "install". It
    // also makes the next press on set 2 a real change of wheels.
    ut->button_select_wheel_01();
    EXPECT_EQ(sound->clip, "install");
    // Drops the key written by fitting set 1, which would otherwise appear in the list compared
    // below.
    clearWrites();
    ut->button_select_wheel_02();
    EXPECT_EQ(sound->clip, "install");
    EXPECT_EQ(Garage_controller::moneys, 50);
    // An owned set saves the choice alone; neither the balance nor the ownership is written again.
    EXPECT_EQ(store.writes, (std::vector<std::string>{"my_wheels_save"}));
}

TEST_F(Tuning, ABoughtSpoilerIsStillOwnedAfterARestart) {
    build();
    // Exactly the price is enough, which leaves 0. Together with the test for one below the price
    // this fixes the limit from both sides.
    Garage_controller::moneys = kSpoiler1;
    ut->button_select_spoiler_1();
    EXPECT_EQ(Garage_controller::moneys, 0);
    EXPECT_TRUE(shown(ut->game_car_spoiler1));
    EXPECT_TRUE(shown(ut->garage_car_spoiler1));

    // Taking the spoiler off before the restart separates ownership from choice: the saved choice
    // is now "none", so only the purchase flag can tell that the spoiler was bought.
    ut->button_select_no_spoiler();
    EXPECT_FALSE(shown(ut->game_car_spoiler1));
    restart();
    EXPECT_TRUE(ut->spoiler1_purchased);
    ut->button_select_spoiler_1();
    // The sound tells the two paths apart: "purchase" when money is taken, "install" when an owned
    // part is fitted.
    EXPECT_EQ(sound->clip, "install");
    EXPECT_EQ(ut->my_spoiler, 2);
    EXPECT_EQ(store.GetInt("my_spoiler_save"), 2);
}

TEST_F(Tuning, OneBelowThePriceOpensTheShopAndKeepsTheChoice) {
    using Press = std::function<void(Upgrade_tuning&)>;
    // Each price is paired with a handler that charges it. The component is a parameter, so `ut`
    // is read at the moment of the press, after restart(), and not when the table is made.
    const std::pair<int, Press> cases[] = {
        {kWheel2, [](Upgrade_tuning& t) { t.button_select_wheel_02(); }},
        {kSpoiler1, [](Upgrade_tuning& t) { t.button_select_spoiler_1(); }},
        {kColor, [](Upgrade_tuning& t) { t.button_select_color(3); }},
        {kTint, [](Upgrade_tuning& t) { t.button_select_tinted(2); }},
        {kSuspension, [](Upgrade_tuning& t) { t.button_select_suspension(3); }},
    };
    for (const auto& [price, press] : cases) {
        restart();
        Garage_controller::moneys = price - 1;
        // Anything written while the component started is dropped here, so an empty list means
        // that the refused press saved nothing.
        clearWrites();
        press(*ut);
        EXPECT_TRUE(shown(gc->ui_shoppanel)) << price;
        EXPECT_EQ(Garage_controller::moneys, price - 1);
        EXPECT_TRUE(store.writes.empty()) << price;
        // All five choices start at 1, which adds up to 5. Had a refused press gone through, for
        // example colour 3, the sum would be 7.
        EXPECT_EQ(ut->my_wheels + ut->my_spoiler + ut->my_color + ut->my_tinted + ut->my_suspension, 5);
    }
}

TEST_F(Tuning, ColourTintAndSuspensionAreChargedOnEveryPress) {
    build();
    // Pays for exactly two paints, one tint and one suspension, so the final 0 proves that each of
    // the four presses was charged once.
    Garage_controller::moneys = 2 * kColor + kTint + kSuspension;
    ut->button_select_color(3);
    EXPECT_EQ(sound->clip, "paint");
    // The colour is already on the car, yet the press costs kColor again. There is no ownership
    // for colours, tints and suspensions as there is for wheels and spoilers.
    ut->button_select_color(3);
    EXPECT_EQ(Garage_controller::moneys, kTint + kSuspension);
    EXPECT_EQ(body(), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(shown(ut->Button_select_color3));
    EXPECT_TRUE(shown(ut->Image_ok_corner_color3));

    ut->button_select_tinted(3);
    // Tinting plays the plain "click", whereas paint and suspension have sounds of their own.
    EXPECT_EQ(sound->clip, "click");
    EXPECT_EQ(glass(), (Color{0, 0, 0, 0.85f}));
    ut->button_select_suspension(2);
    EXPECT_EQ(sound->clip, "install");
    EXPECT_EQ(Garage_controller::moneys, 0);
    // Choice 2 is the lowered suspension: the travel falls from 0.36 to 0.1 and the body from
    // 0.311 to 0.183.
    expectTravel(0.1f);
    EXPECT_FLOAT_EQ(ut->garage_car_body->localPosition().y, 0.183f);
    EXPECT_FLOAT_EQ(ut->garage_car_body->localPosition().x, -0.076f);
    EXPECT_TRUE(shown(ut->Image_ok_corner_suspens_down));
}

TEST_F(Tuning, EachRandomColourPressDrawsANewColourAndStoresItBeforeTheChoice) {
    build();
    Garage_controller::moneys = 2 * kColor;
    // A second source repeats the draws of the component. The two agree only while both have the
    // same seed and the component takes red, green and blue in this order, each as range(0, 99),
    // with no other draw in between.
    Random expected{7};
    for (int press = 0; press < 2; ++press) {
        clearWrites();
        ut->button_select_color(5);
        const float r = static_cast<float>(expected.range(0, 99));
        const float g = static_cast<float>(expected.range(0, 99));
        const float b = static_cast<float>(expected.range(0, 99));
        // The three channels are saved before the choice 5 that refers to them, so a stored 5 from
        // this press already has its colour beside it.
        EXPECT_EQ(store.writes, (std::vector<std::string>{"moneys_save", "random_color_r_save", "random_color_g_save",
                                                          "random_color_b_save", "my_color_save"}));
        // The store keeps the drawn number as it is, 0 to 99; the division by 100 happens only
        // when the body is painted.
        EXPECT_EQ(store.GetFloat("random_color_r_save"), r);
        EXPECT_EQ(body(), (Color{r / 100, g / 100, b / 100, 1}));
    }
    EXPECT_EQ(Garage_controller::moneys, 0);
    // The random colour is choice 5, so the ticks of the fixed colours have to be off and the
    // button of the earlier colour 1 has to be back.
    for (GameObject* tick : {ut->Image_ok_corner_color1, ut->Image_ok_corner_color4}) EXPECT_FALSE(shown(tick));
    EXPECT_TRUE(shown(ut->Button_select_color1));
}

// Choice 5 is rebuilt from the saved channels without a new draw: 50 becomes 0.5 and 99 becomes
// 0.99.
TEST_F(Tuning, StoredRandomColourPaintsTheBody) {
    store.SetInt("my_color_save", 5);
    store.SetFloat("random_color_r_save", 50);
    store.SetFloat("random_color_g_save", 0);
    store.SetFloat("random_color_b_save", 99);
    build();
    EXPECT_EQ(body(), (Color{0.5f, 0, 0.99f, 1}));
}

TEST_F(Tuning, OutOfRangeChoicesAreCorrectedInMemoryOnly) {
    struct Case {
        const char* key;
        int stored;
        // A pointer to member lets one loop read a different choice of the component for each
        // case.
        int Upgrade_tuning::*choice;
        int corrected;
    };
    // Each choice is brought to the nearer end of its range: colour 1 to 5, tint and suspension 1
    // to 3, spoiler 1 to 4. A stored colour 9 becomes 5 and a stored tint -1 becomes 1.
    const Case cases[] = {
        {"my_color_save", 0, &Upgrade_tuning::my_color, 1},        {"my_color_save", 9, &Upgrade_tuning::my_color, 5},
        {"my_tinted_save", -1, &Upgrade_tuning::my_tinted, 1},     {"my_tinted_save", 4, &Upgrade_tuning::my_tinted, 3},
        {"my_suspension_save", 0, &Upgrade_tuning::my_suspension, 1},
        {"my_suspension_save", 5, &Upgrade_tuning::my_suspension, 3},
        {"my_spoiler_save", 0, &Upgrade_tuning::my_spoiler, 1},    {"my_spoiler_save", 7, &Upgrade_tuning::my_spoiler, 4},
    };
    for (const Case& c : cases) {
        // Without this the key of the previous case would stay in the store and be loaded along
        // with the new one.
        store.DeleteAll();
        store.SetInt(c.key, c.stored);
        restart();
        EXPECT_EQ(ut->*c.choice, c.corrected) << c.key << " " << c.stored;
        // Reading the key back shows that the correction is not saved, so a later start meets the
        // same stored value and corrects it again.
        EXPECT_EQ(store.GetInt(c.key), c.stored) << "the stored value stays";
    }
    // The last case: spoiler 3 on both cars.
    EXPECT_TRUE(shown(ut->game_car_spoiler3));
    // The stored 7 was brought to choice 4, which is spoiler 3 because choice 1 means none.
    EXPECT_TRUE(shown(ut->garage_car_spoiler3));
    EXPECT_FALSE(shown(ut->game_car_spoiler1));
}

TEST_F(Tuning, CorrectedValuesApplyTheirNearestOption) {
    // Suspension 9 becomes 3, tint -5 becomes 1 and colour 40 becomes 5, the random colour. Its
    // red channel of 250 would give 2.5 and is held at 1; green and blue are not stored and count
    // as 0.
    store.SetInt("my_suspension_save", 9);
    store.SetInt("my_tinted_save", -5);
    store.SetInt("my_color_save", 40);
    store.SetFloat("random_color_r_save", 250);
    build();
    expectTravel(0.56f);
    EXPECT_FLOAT_EQ(ut->garage_car_body->localPosition().y, 0.42f);
    EXPECT_FLOAT_EQ(glass().a, 0.3f);
    EXPECT_EQ(body(), (Color{1, 0, 0, 1})) << "a damaged channel stays within 0..1";
}

TEST_F(Tuning, AStoredWheelSetOutsideTheRangeSwitchesNothing) {
    store.SetInt("my_wheels_save", 9);
    build();
    EXPECT_EQ(ut->my_wheels, 9) << "never corrected";
    // Set 9 matches none of the six, so no wheel is switched on or off and all stay as the scene
    // had them. This differs from the other choices, which are brought into range.
    for (int set = 1; set <= 6; ++set) {
        for (GameObject* w : wheelsOfSet(set)) EXPECT_TRUE(shown(w)) << "untouched";
    }
    EXPECT_TRUE(shown(ut->Image_ok_corner_wheel1)) << "no tick was set either way";
}

TEST_F(Tuning, WheelSetSixShowsOnBothCars) {
    store.SetInt("my_wheels_save", 6);
    // Set 6 is locked and unbought by default, so both keys are needed for its tick to appear
    // instead of the lock or the price.
    store.SetInt("unlock_wheel6_save", 1);
    store.SetInt("wheel6_purchased_save", 1);
    build();
    for (int set = 1; set <= 6; ++set) {
        for (GameObject* w : wheelsOfSet(set)) EXPECT_EQ(shown(w), set == 6);
        // The game car and the display car are checked in the same pass, so a set switched on just
        // one of them fails.
        EXPECT_EQ(shown(groups()[static_cast<size_t>(set - 1)]), set == 6);
    }
    // The chosen set shows a tick where the others have their select button.
    EXPECT_FALSE(shown(ut->Button_select_wheel6));
    EXPECT_TRUE(shown(ut->Image_ok_corner_wheel6));
    EXPECT_FALSE(shown(ut->Image_block_corner_wheel6));
    EXPECT_FALSE(shown(ut->Image_ok_corner_wheel1));
}

TEST_F(Tuning, ALockedSetStaysHiddenWhateverIsChosen) {
    store.SetInt("my_wheels_save", 2);
    build();
    EXPECT_TRUE(shown(ut->Image_block_corner_wheel3));
    EXPECT_FALSE(shown(ut->Button_select_wheel3));
    // The member works opposite to its name: false takes the lock away. The saved key does not,
    // since unlock_wheel6_save at 1 removes the lock in the test above.
    ut->unlock_wheel3 = false;
    // Changing the member alone shows nothing; this call brings the lock, the button and the price
    // panel in line with it.
    ut->InsertAllParametrs();
    EXPECT_FALSE(shown(ut->Image_block_corner_wheel3));
    EXPECT_TRUE(shown(ut->Button_select_wheel3));
    EXPECT_TRUE(shown(ut->panel_cost_in_wheel3));
}

TEST_F(Tuning, EveryFittingHopsTheDisplayCarAndItSettlesBack) {
    build();
    // Pays for the tint pressed later. The first fitting, wheel set 1, is free.
    Garage_controller::moneys = kTint;
    const float y = ut->garage_car->position().y;
    ut->button_select_wheel_01();
    // The jump happens inside the press itself, before any frame has run; the frames only bring
    // the car down.
    EXPECT_NEAR(ut->garage_car->position().y, y + 0.2f, 1e-5);
    run(0.1f);
    const float falling = ut->garage_car->position().y;
    EXPECT_LT(falling, y + 0.2f);
    EXPECT_GT(falling, y);
    // A fitting during a hop starts it again from where the car stands: hops never add up.
    ut->button_select_tinted(1);
    // The height is measured from the resting place: again y + 0.2, although the car was still
    // above y when the second press came.
    EXPECT_NEAR(ut->garage_car->position().y, y + 0.2f, 1e-5);
    run(1);
    EXPECT_FLOAT_EQ(ut->garage_car->position().y, y);
}

TEST_F(Tuning, OpeningATabShowsItsPanelAndWhitensItsIcon) {
    build();
    const int before = clicks();
    ut->button_select_menu_changespoiler();
    EXPECT_EQ(clicks(), before + 1);
    // Opening a tab also raises the static request for an ad. It is checked directly after the
    // press, with no frame between.
    EXPECT_TRUE(rotator_reclam::reclam_on_easy);
    EXPECT_TRUE(shown(ut->Panel_spoilerpanels));
    for (GameObject* p : {ut->Panel_wheelpanels, ut->Panel_colorpanels, ut->Panel_tintedpanels, ut->Panel_suspenspanels})
        EXPECT_FALSE(shown(p));
    // White marks the open tab and half grey the others, on icons and captions alike.
    EXPECT_EQ(ut->icon_spoiler_select->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(ut->text_change_spoiler->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(ut->icon_wheel_select->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(ut->text_change_color->color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(Tuning, WheelCollidersAreFoundAmongTheCarsDirectChildrenOnly) {
    build();
    // In the fixture's array the front right collider has index 0 and the back left one index 3.
    EXPECT_EQ(ut->game_car_wheel_FR_collider, wheels[0]);
    EXPECT_EQ(ut->game_car_wheel_BL_collider, wheels[3]);
    // A collider of that name deeper down is not one of the car's wheels.
    GameObject* deep = scene->createObject("wheel_FRWheelCollider", scene->findPath("Car/wheel_BLWheelCollider"));
    deep->addComponent<WheelCollider>();
    // With the real wheel renamed, the deeper object is the only one left with the name searched
    // for, so a search through all descendants would find it.
    wheels[0]->gameObject().setName("renamed");
    ut->SearchWheelsCollidersOnScene();
    // Null also shows that a new search replaces the earlier result instead of keeping the
    // collider found by build().
    EXPECT_EQ(ut->game_car_wheel_FR_collider, nullptr);
}

}  // namespace
