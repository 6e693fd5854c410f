/*
 * Drives the garage controller through loading a stored game, moving between screens, changing
 * settings and collecting house income. The tests call button methods directly, let time pass in
 * frames of a sixtieth of a second, then read widgets, shared fields and the store. Stored values
 * are read while the garage is built, so a test writes them before build() or follows them with
 * restart(). The wallet and the house requests are static and outlive a scene until the fixture
 * resets them. Click counts are compared with a value taken after the latest build, as each build
 * brings a new sound source.
 */
#include <cmath>
#include <limits>

#include "garage/garage_fixture.h"
#include "core/nitro.h"
#include "platform/audio/audio_listener.h"
#include "garage/garage_texts.h"
#include "guidance/rotator_reclam.h"
#include "guidance/uigame_promt.h"
#include "platform/render/render_settings.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicles/vehicle_controller.h"

using namespace tv;
using tvtest::GarageFixture;

namespace {

using Garage = GarageFixture;

bool shown(const GameObject* o) { return o->activeSelf(); }

float enginePower(const GameObject* car) { return car->getComponent<VehicleController>()->enginePower; }
float speedLimit(const GameObject* car) { return car->getComponent<VehicleController>()->maxForwardSpeed; }

TEST_F(Garage, NewGameStartsWithTheDefaults) {
    build();
    EXPECT_EQ(Garage_controller::moneys, 0);
    EXPECT_EQ(Garage_controller::gold_parts, 0);
    EXPECT_EQ(gc->text_count_secretpack->text, "0/20");
    EXPECT_FALSE(shown(gc->secretpack_panel));
    EXPECT_EQ(Garage_controller::game_quality, 1);
    EXPECT_EQ(RenderSettings::qualityLevel, 1);
    EXPECT_FLOAT_EQ(gc->sound_volume, 0.7f);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.7f);
    EXPECT_EQ(gc->language_nomber, 0);
    EXPECT_TRUE(store.HasKey("language")) << "the derived language is stored";

    EXPECT_EQ(enginePower(car), 60);
    EXPECT_EQ(speedLimit(car), 95);
    EXPECT_EQ(gc->text_feature_power_float->text, "1.5");
    EXPECT_EQ(gc->text_feature_speed_float->text, "2.3");
    EXPECT_EQ(gc->text_feature_control_float->text, "3.6");
    // The bar's scale is the rating over its top of 10: 1.5 / 10 = 0.15.
    EXPECT_FLOAT_EQ(gc->feature_power_line->localScale().x, 0.15f);
    EXPECT_EQ(gc->text_button_upgrade_power_money_cost->text, "600");
    EXPECT_EQ(gc->text_button_upgrade_power_goldpart_cost->text, "1");
    EXPECT_EQ(gc->text_button_upgrade_speed_money_cost->text, "500");
    EXPECT_EQ(gc->text_button_upgrade_speed_goldpart_cost->text, "1");
    for (GameObject* lamp : {gc->green_powerengine_lvl_1, gc->green_powerengine_lvl_6, gc->green_maxspeed_lvl_1})
        EXPECT_FALSE(shown(lamp));
    EXPECT_FALSE(shown(gc->textobj_button_upgrade_power_maxlvl));
    EXPECT_TRUE(shown(gc->buttonpanel_cost_powerupgrade));
    EXPECT_EQ(gc->text_upgrade_powerengine_name->text, "power (0)");
    EXPECT_EQ(gc->text_player_name->text, "Player");
    EXPECT_EQ(gc->text_shop_slot1_button->text, "смотреть") << "a fixed label, the same in both languages";
    EXPECT_EQ(gc->text_shop_slot3_button->text, "800");
    EXPECT_TRUE(shown(gc->main_camera));
    EXPECT_FALSE(shown(gc->garage_camera));
    EXPECT_FALSE(shown(gc->garage_light));
    EXPECT_TRUE(gc->BlackOutDisplay_action) << "the city fades in from black";
}

TEST_F(Garage, StoredLanguageWinsOverTheSystem) {
    // The first run has no stored language, so it takes 1 from the device and stores it. The
    // second finds 0 in the store and keeps it, although the device still says ru.
    device.language = "ru";
    build();
    EXPECT_EQ(gc->language_nomber, 1);
    EXPECT_EQ(store.GetFloat("language"), 1);
    EXPECT_EQ(gc->text_menugarage_name->text, "мой гараж");
    EXPECT_EQ(gc->text_shop_slot1_button->text, "смотреть");

    store.SetFloat("language", 0);
    restart();
    EXPECT_EQ(gc->language_nomber, 0);
    EXPECT_EQ(gc->text_menugarage_name->text, "my garage");
}

TEST_F(Garage, DamagedStoredValuesLoadInRange) {
    // Each value lies outside its range and is moved to the nearest end: -50 and the smallest int
    // to 0, 25 packs to 20, and volume 7.5 to 1.0.
    store.SetInt("moneys_save", -50);
    store.SetInt("goldparts_save", std::numeric_limits<int>::min());
    store.SetInt("secretpack_save", 25);
    store.SetFloat("GameSoundVolume", 7.5f);
    build();
    EXPECT_EQ(Garage_controller::moneys, 0);
    EXPECT_EQ(Garage_controller::gold_parts, 0);
    EXPECT_EQ(Garage_controller::secretpack, 20);
    EXPECT_FLOAT_EQ(gc->sound_volume, 1.0f);
    EXPECT_EQ(store.GetInt("moneys_save"), -50) << "loading does not write back";

    store.SetInt("secretpack_save", -3);
    // Ordered comparisons with NaN are false, so limiting by comparison alone could let it
    // through. It has to end at the starting volume of 0.7, not at an end of the range.
    store.SetFloat("GameSoundVolume", std::nanf(""));
    restart();
    EXPECT_EQ(Garage_controller::secretpack, 0);
    EXPECT_FLOAT_EQ(gc->sound_volume, 0.7f);
}

TEST_F(Garage, SecretPacksShowTheirCountAndUnlockNitroAtTwenty) {
    store.SetInt("secretpack_save", 7);
    build();
    EXPECT_EQ(gc->text_count_secretpack->text, "7/20");
    EXPECT_TRUE(shown(gc->secretpack_panel));
    EXPECT_FALSE(shown(gc->secretpack_panel_comlete));
    EXPECT_FALSE(store.HasKey("nitro_unlocked"));

    // The count is changed in memory and InsertAllText() is called by hand to redraw from it.
    // Reaching 20 swaps the counting panel for the finished one and stores the unlock.
    Garage_controller::secretpack = 20;
    gc->InsertAllText();
    EXPECT_FALSE(shown(gc->secretpack_panel));
    EXPECT_TRUE(shown(gc->secretpack_panel_comlete));
    EXPECT_TRUE(Nitro::nitro_unlocked);
    EXPECT_EQ(store.GetInt("nitro_unlocked"), 1);
}

TEST_F(Garage, CityWalletLabelFollowsEveryChangeWithinAFrame) {
    build();
    Garage_controller::moneys = 1234;
    Garage_controller::gold_parts = 5;
    frames(1);
    EXPECT_EQ(gc->text_money_ingame->text, "1234");
    EXPECT_EQ(gc->text_gold_parts_ingame->text, "5");
}

// ---- screens ----

TEST_F(Garage, OpeningTheGarageSwitchesViewsAndFadesInAboutPointEightSeconds) {
    build();
    // Lets the city's own fade from black finish, so the fade measured below is the one that
    // entering the garage starts.
    run(1.0f);
    const int before = clicks();
    gc->button_garage_enter();
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(sound->clip, "click");
    EXPECT_FALSE(shown(gc->main_camera));
    EXPECT_TRUE(shown(gc->garage_camera));
    for (GameObject* light : {gc->garage_light, gc->garage_light_lamps, gc->garage_light_ceiling}) EXPECT_TRUE(shown(light));
    EXPECT_FALSE(shown(gc->ui_game));
    for (GameObject* o : {gc->ui_garage, gc->ui_mainpanel, gc->ui_leftfeaturepanel, gc->my_garage_text, gc->my_garage_avatar})
        EXPECT_TRUE(shown(o));
    for (GameObject* o : {gc->ui_upgradepanel, gc->ui_tuningpanel, gc->ui_shoppanel, gc->ui_settingpanel, gc->shop_text,
                          gc->setting_text, gc->shop_avatar, gc->setting_avatar})
        EXPECT_FALSE(shown(o));
    EXPECT_EQ(gc->text_menugarage_name->text, "my garage");
    EXPECT_EQ(gc->maingarage_image->icon, "icon_garage");

    // run() rounds to whole frames: 0.78 s is 47 frames and 0.07 s is 4 more, so the fade must
    // still be on at frame 47 and over by frame 51, which is 0.85 s.
    run(0.78f);
    EXPECT_TRUE(gc->BlackOutDisplay_action);
    EXPECT_TRUE(gc->blackout_garage->gameObject().activeSelf());
    EXPECT_GT(gc->blackout_garage->color.a, 0.0f);
    run(0.07f);
    EXPECT_FALSE(gc->BlackOutDisplay_action);
    frames(1);
    EXPECT_FALSE(gc->blackout_garage->gameObject().activeSelf());
    EXPECT_FALSE(gc->blackout_game->gameObject().activeSelf());
}

TEST_F(Garage, LeavingFromUpgradesAndComingBackShowsTheMainScreen) {
    build();
    gc->button_garage_enter();
    gc->button_upgrade_enter();
    EXPECT_EQ(gc->selector_garage_names, 2);
    EXPECT_FALSE(shown(gc->ui_mainpanel));
    EXPECT_TRUE(shown(gc->ui_upgradepanel));
    EXPECT_EQ(gc->text_menugarage_name->text, "upgrades");

    gc->button_garage_exit();
    EXPECT_TRUE(rotator_reclam::reclam_on_hard);
    EXPECT_TRUE(UIGame_promt::close_window_promt);
    EXPECT_TRUE(shown(gc->ui_game));
    EXPECT_FALSE(shown(gc->ui_garage));
    EXPECT_TRUE(shown(gc->main_camera));
    EXPECT_TRUE(shown(gc->garage_light)) << "closing leaves the lights alone";

    // Entering resets the panels to the main screen, whichever one was open on leaving; without
    // that the upgrade panel would still be showing.
    gc->button_garage_enter();
    EXPECT_TRUE(shown(gc->ui_mainpanel));
    EXPECT_FALSE(shown(gc->ui_upgradepanel));
    EXPECT_EQ(gc->text_menugarage_name->text, "my garage");
}

TEST_F(Garage, ScreenChangesRaiseTheEasyAdMomentOnlyWhenGoingBack) {
    build();
    gc->button_garage_enter();
    gc->button_upgrade_enter();
    EXPECT_FALSE(rotator_reclam::reclam_on_easy);
    gc->button_upgrade_exit_to_maingarage();
    EXPECT_TRUE(rotator_reclam::reclam_on_easy);
    EXPECT_TRUE(shown(gc->ui_mainpanel));

    gc->button_upgrade_enter();
    rotator_reclam::reclam_on_easy = false;
    const int before = clicks();
    gc->button_tuning_enter();
    EXPECT_EQ(clicks(), before + 2) << "the screen's click, then the wheels tab's";
    EXPECT_EQ(gc->selector_garage_names, 4);
    EXPECT_TRUE(shown(gc->ui_tuningpanel));
    EXPECT_FALSE(shown(gc->ui_leftfeaturepanel));
    EXPECT_TRUE(shown(ut->Panel_wheelpanels));
    EXPECT_FALSE(shown(ut->Panel_colorpanels));
    EXPECT_EQ(gc->text_menugarage_name->text, "tuning");
    EXPECT_EQ(gc->maingarage_image->icon, "icon_tuning");

    // The flag stays up once raised, so it is cleared here to make the check below answer for this
    // exit alone.
    rotator_reclam::reclam_on_easy = false;
    gc->button_tuning_exit_to_upgrademenu();
    EXPECT_TRUE(rotator_reclam::reclam_on_easy);
    EXPECT_TRUE(shown(gc->ui_upgradepanel));
    EXPECT_FALSE(shown(gc->ui_tuningpanel));
}

TEST_F(Garage, OverlaysSwapTheHeader) {
    build();
    gc->button_garage_enter();
    gc->button_setting_enter();
    // The two overlays are not symmetrical: opening the shop changes the header but leaves the
    // settings panel up, while opening the settings closes the shop.
    gc->button_shop_enter();
    EXPECT_TRUE(shown(gc->ui_settingpanel)) << "the shop leaves the settings panel alone";
    EXPECT_TRUE(shown(gc->ui_shoppanel));
    EXPECT_TRUE(shown(gc->shop_text));
    EXPECT_FALSE(shown(gc->setting_text));
    gc->button_setting_enter();
    EXPECT_FALSE(shown(gc->ui_shoppanel));
    EXPECT_TRUE(shown(gc->setting_avatar));
    EXPECT_FALSE(shown(gc->shop_avatar));
    gc->button_setting_exit();
    EXPECT_FALSE(shown(gc->ui_settingpanel));
    EXPECT_TRUE(shown(gc->my_garage_text));
    EXPECT_TRUE(shown(gc->my_garage_avatar));
    gc->button_shop_enter();
    gc->button_shop_exit();
    EXPECT_FALSE(shown(gc->ui_shoppanel));
    EXPECT_TRUE(shown(gc->my_garage_text));
}

// ---- settings ----

TEST_F(Garage, AlreadyChosenSettingsDoNothing) {
    build();
    const int before = clicks();
    clearWrites();
    // 1 and 0 are the quality and language of a new game, so both presses choose what is already
    // set and must stop before the click, the store write and the flag.
    gc->button_quality(1);
    gc->button_language(0);
    EXPECT_EQ(clicks(), before);
    EXPECT_FALSE(rotator_reclam::reclam_on_easy);
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(Garage, QualityIsStoredHighlightedAndAppliedToTheRenderer) {
    build();
    const int before = clicks();
    gc->button_quality(2);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_TRUE(rotator_reclam::reclam_on_easy);
    EXPECT_EQ(store.GetInt("GameQuality"), 2);
    // The option number is not the renderer's level: option 1 gives level 1, while option 2 gives
    // level 0.
    EXPECT_EQ(RenderSettings::qualityLevel, 0);
    // The chosen option is not greyed like a disabled one: its label is the brighter.
    EXPECT_EQ(gc->text_button_quality_low->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(gc->text_button_quality_high->color, (Color{0.85f, 0.85f, 0.85f, 1}));

    restart();
    EXPECT_EQ(Garage_controller::game_quality, 2);
    EXPECT_EQ(RenderSettings::qualityLevel, 0);
}

TEST_F(Garage, LanguageSwitchRewritesEveryLabelAndTheOpenHeader) {
    build();
    gc->button_garage_enter();
    gc->button_upgrade_enter();
    gc->button_tuning_enter();
    // The settings overlay now lies over the tuning screen, so the language switch must rewrite
    // the header for the screen beneath and not for the overlay.
    gc->button_setting_enter();
    gc->button_language(1);
    EXPECT_EQ(store.GetFloat("language"), 1);
    EXPECT_TRUE(rotator_reclam::reclam_on_easy);
    // Each table row pairs a pointer to a label member with its two texts, so a label added to the
    // table is checked here too. The English text names the failing row.
    for (const GarageLabel& l : garageLanguageLabels()) EXPECT_EQ((gc->*l.label)->text, l.russian) << l.english;
    EXPECT_EQ(gc->text_menugarage_name->text, "тюнинг");
    EXPECT_EQ(gc->maingarage_image->icon, "icon_tuning");
    EXPECT_EQ(gc->text_upgrade_powerengine_name->text, "мощность (0)");
    EXPECT_EQ(gc->text_upgrade_maxspeed_name->text, "скорость (0)");
    EXPECT_EQ(ut->text_nospoiler_select->text, "убрать");
    EXPECT_EQ(gc->text_button_language_ru->color, (Color{1, 1, 1, 1}));

    gc->button_language(0);
    for (const GarageLabel& l : garageLanguageLabels()) EXPECT_EQ((gc->*l.label)->text, l.english) << l.english;
    EXPECT_EQ(gc->text_menugarage_name->text, "tuning");
    EXPECT_EQ(ut->text_nospoiler_select->text, "demount");
}

TEST_F(Garage, AnUnknownStoredLanguageWritesNoLabel) {
    // The tests use 0 for English and 1 for Russian; 3 matches neither and does not fall back to
    // English, so the labels keep the empty text of fresh widgets.
    store.SetFloat("language", 3);
    build();
    EXPECT_EQ(gc->text_button_back_to_game->text, "");
    EXPECT_EQ(gc->text_menugarage_name->text, "");
    EXPECT_EQ(gc->text_upgrade_powerengine_name->text, "");
}

TEST_F(Garage, VolumeSliderIsAppliedAtOnceAndKeptAfterARestart) {
    build();
    const int before = clicks();
    gc->ui_settings_sound_slider->setValueWithoutNotify(0.3f);
    // The slider was moved without notifying, so the handler is called by hand and runs once. It
    // stores the value straight away, while the listener's volume is checked after the next frame.
    gc->ChangeVol();
    EXPECT_EQ(clicks(), before) << "moving the slider plays nothing";
    EXPECT_FLOAT_EQ(store.GetFloat("GameSoundVolume"), 0.3f);
    frames(1);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f);
    restart();
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f);
    EXPECT_FLOAT_EQ(gc->ui_settings_sound_slider->value, 0.3f);
}

TEST_F(Garage, PrivacyPolicyOpensTheConfiguredAddress) {
    build();
    const int before = clicks();
    gc->button_privacy_policy();
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.org/privacy"}));

    // The opener belongs to the fixture and survives the restart, so its list still holds the
    // first address, and a size of 1 shows that nothing was added.
    settings.merge({{"services", {{"privacyPolicyUrl", "--help"}}}});
    restart();
    gc->button_privacy_policy();
    EXPECT_TRUE(opener.opened.size() == 1) << "an address that is not a web address is refused";
    EXPECT_TRUE(log.contains("privacy policy: could not open --help"));
}

TEST(UrlOpener, OnlyPlainWebAddressesAreOpenable) {
    // The accepted rows use http, https or market with something after the scheme. A bare scheme,
    // another scheme, a leading dash, a space, a line break and an empty string are each refused.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/privacy", true}, {"http://a.b/c?d=e&f", true}, {"market://details?id=x", true},
        {"https://", false},                   {"--new-window", false},     {"file:///etc/passwd", false},
        {"https://a b", false},                {"https://a\nb", false},     {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(isOpenableUrl(url), ok) << url;
}

// ---- house income ----

TEST_F(Garage, HouseIncomeStartsOnceInTheFirstFrameAndPaysOnItsPeriod) {
    // Raised before build(), whose first frame takes the request and clears it. Payments of 3 then
    // come every 1.8 s: none by 1.7 s, one by 1.85 s and a second by 3.65 s.
    Garage_controller::add_money_forPurchaseHouse1 = true;
    build();
    EXPECT_FALSE(Garage_controller::add_money_forPurchaseHouse1);
    run(1.7f);
    EXPECT_EQ(Garage_controller::moneys, 0);
    run(0.15f);
    EXPECT_EQ(Garage_controller::moneys, 3);
    run(1.8f);
    EXPECT_EQ(Garage_controller::moneys, 6);
    EXPECT_FALSE(store.HasKey("moneys_save")) << "income is stored by the world state controller";

}

TEST_F(Garage, EachHousePaysItsOwnAmountOnItsOwnPeriod) {
    struct Case {
        bool* request;
        float period;
        int amount;
    };
    const Case cases[] = {{&Garage_controller::add_money_forPurchaseHouse1, 1.8f, 3},
                          {&Garage_controller::add_money_forPurchaseHouse2, 1.0f, 1},
                          {&Garage_controller::add_money_forPurchaseHouse3, 1.5f, 1}};
    for (const Case& c : cases) {
        // The restart sets the shared fields back, so the request has to be raised after it.
        // Income is not stored, so the wallet begins at 0 again for each house.
        restart();
        *c.request = true;
        frames(1);
        // Stops 0.05 s before the payment and then steps 0.05 s past it. For 1.8 s that means
        // nothing after 105 frames, one amount after 111 and, a full period later, two after 219.
        run(c.period - 0.05f);
        EXPECT_EQ(Garage_controller::moneys, 0) << c.period;
        run(0.1f);
        EXPECT_EQ(Garage_controller::moneys, c.amount) << c.period;
        run(c.period);
        EXPECT_EQ(Garage_controller::moneys, 2 * c.amount) << c.period;
    }
}

TEST_F(Garage, IncomeStopsAtTheLargestWalletValue) {
    // With one unit of room, a payment of 3 fills the wallet to the limit and the rest is lost,
    // unlike an exchange, which is refused whole. Four seconds also cover the payment at 3.6 s,
    // made when the wallet is already full.
    store.SetInt("moneys_save", std::numeric_limits<int>::max() - 1);
    Garage_controller::add_money_forPurchaseHouse1 = true;
    build();
    run(4.0f);
    EXPECT_EQ(Garage_controller::moneys, std::numeric_limits<int>::max());
}

}  // namespace
