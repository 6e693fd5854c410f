/*
 * Runs the garage from the player's wallet and settings, which awake() loads from the store.
 * Button handlers switch screens, mostly through changeScreen(), which refreshes the texts and
 * restarts the fade, or change a setting and store it at once. update() carries what takes time:
 * the fade, the drop panel, the volume and the start of requested house income. The wallet
 * counters are static, so other code changes them directly and update() writes the money and gold
 * labels anew each frame.
 */
#include "garage/garage_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/saved_game.h"
#include "core/nitro.h"
#include "platform/audio/audio_listener.h"
#include "garage/garage_ui.h"
#include "garage/garage_view.h"
#include "garage/upgrade_tuning.h"
#include "guidance/rotator_reclam.h"
#include "guidance/uigame_promt.h"
#include "platform/base/log.h"
#include "platform/device/game_language.h"
#include "platform/device/settings.h"
#include "platform/device/system_info.h"
#include "platform/device/url_opener.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace tv {

namespace {
// Used when no volume is stored and also when the stored one is not a finite number.
constexpr float kDefaultVolume = 0.7f;
constexpr float kFadeHold = 0.1f;       // seconds of full black before the fade starts
// From full black this takes 1 / 1.4, about 0.71 s, so with the hold a fade lasts roughly 0.8 s.
constexpr float kFadePerSecond = 1.4f;  // opacity lost per second
constexpr float kDropPanelSeconds = 5;
}  // namespace

// The sum is made in long long, so it cannot overflow before the clamp. A negative amount stops at
// zero: 100 with -150 gives 0, not -50.
void Garage_controller::addToWallet(int& counter, int amount) {
    const long long sum = static_cast<long long>(counter) + amount;
    counter = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

// A negative price is refused because subtracting it would add money. A price equal to the counter
// is accepted and leaves 0.
bool Garage_controller::spendFromWallet(int& counter, int price) {
    if (price < 0 || counter < price) return false;
    counter -= price;
    return true;
}

// ---- creation and frames ----

void Garage_controller::awake() {
    loadLanguage();
    if (avatar_image) avatar_image->icon = avatar_man;
    // Only the value 2 selects the woman's colour; anything else falls to the man's.
    if (avatar_plate) avatar_plate->color = store().GetInt("sexual_character") == 2 ? avatar_woman_color : avatar_man_color;
    // The name chosen in the start menu; a game continued without one confirmed says "Player".
    const std::string name = store().GetString("playername_save");
    setLabel(text_player_name, name.empty() ? "Player" : name);
    loadWallet();
    power_engine_lvl = store().HasKey("power_engine_lvl_save") ? store().GetInt("power_engine_lvl_save") : 0;
    maxspeed_lvl = store().HasKey("maxspeed_lvl_save") ? store().GetInt("maxspeed_lvl_save") : 0;
    game_quality = store().HasKey("GameQuality") ? store().GetInt("GameQuality") : 1;
    sound_volume = store().HasKey("GameSoundVolume") ? store().GetFloat("GameSoundVolume") : kDefaultVolume;
    // A damaged value must not leave the game silent for ever or push the mixer out of range.
    if (!std::isfinite(sound_volume)) sound_volume = kDefaultVolume;
    // The finite test above has to come first: comparisons with NaN are false, so clamp would hand
    // NaN back unchanged.
    sound_volume = std::clamp(sound_volume, 0.0f, 1.0f);
}

namespace {
// The platform's own screens speak the language the player chose here.
void publishLanguage(Scene& scene, float language_nomber) {
    if (auto* l = scene.services().get<GameLanguage>()) l->setRussian(language_nomber == 1);
}
}  // namespace

void Garage_controller::loadLanguage() {
    // Without a SystemInfo service the device language is passed on as an empty string.
    const auto* device = scene().services().get<SystemInfo>();
    language_nomber = saved_game::readLanguage(store(), device ? device->language : std::string());
    publishLanguage(scene(), language_nomber);
}

// Replaces the static counters with the stored ones, so earnings must be in the store before
// another garage awakes.
void Garage_controller::loadWallet() {
    moneys = saved_game::readWallet(store(), "moneys_save");
    gold_parts = saved_game::readWallet(store(), "goldparts_save");
    // Set before the packs are read, since readSecretPacks takes it as the limit.
    secretpack_maxcount = 20;
    secretpack = saved_game::readSecretPacks(store(), secretpack_maxcount);
}

void Garage_controller::start() {
    show(main_camera, true);
    show(garage_camera, false);
    show(garage_light, false);
    show(garage_light_lamps, false);
    show(garage_light_ceiling, false);
    show(ui_panel_find_drop, false);
    panelDropActive_timer = 0;
    // Assigned here on each start, so a value put into the field earlier does not last.
    shop_slot2_give_money = 500;
    // The shop's slot buttons carry fixed labels, the same in both languages.
    setLabel(text_shop_slot1_button, "смотреть");
    setLabel(text_shop_slot2_button, "1");
    setLabel(text_shop_slot3_button, "800");
    BlackOutDisplay();
    InsertAllText();
}

void Garage_controller::update() {
    setLabel(text_money_ingame, std::to_string(moneys));
    setLabel(text_gold_parts_ingame, std::to_string(gold_parts));
    stepFade();
    stepDropPanel();
    AudioListener::volume = std::clamp(sound_volume, 0.0f, 1.0f);
    // sound_volume is the master value and the slider follows it each frame; the other direction
    // goes through ChangeVol().
    if (ui_settings_sound_slider) ui_settings_sound_slider->setValueWithoutNotify(sound_volume);
    startRequestedIncome();
}

void Garage_controller::stepFade() {
    if (!BlackOutDisplay_action) {
        showImage(blackout_garage, false);
        showImage(blackout_game, false);
        return;
    }
    // Both overlays fade together, so the same fade serves the city's interface and the garage's.
    showImage(blackout_garage, true);
    showImage(blackout_game, true);
    blackout_timer += deltaTime();
    if (blackout_timer > kFadeHold) {
        setImageColor(blackout_garage, {0, 0, 0, blackout_a});
        setImageColor(blackout_game, {0, 0, 0, blackout_a});
        // Lowered after the colour is written, so the screen shows the previous step's opacity. At
        // 60 frames a second each step takes off about 0.023, and the 43rd reaches 0.
        blackout_a = std::clamp(blackout_a - kFadePerSecond * deltaTime(), 0.0f, 1.0f);
    }
    // The images are hidden by the next update(), which finds the action ended.
    if (blackout_a <= 0) BlackOutDisplay_action = false;
}

// The timer is zeroed only when the panel closes. A second drop 3 s after the first is therefore
// shown for about 2 s.
void Garage_controller::stepDropPanel() {
    if (!panelDropActive) return;
    show(ui_panel_find_drop, true);
    panelDropActive_timer += deltaTime();
    if (panelDropActive_timer > kDropPanelSeconds) {
        panelDropActive_timer = 0;
        show(ui_panel_find_drop, false);
        panelDropActive = false;
    }
}

void Garage_controller::BlackOutDisplay() {
    blackout_timer = 0;
    blackout_a = 1;
    // Painted black at once, because stepFade() leaves the colour alone during the hold and the
    // last fade's near-transparent colour would show. A call in mid-fade starts again from full
    // black.
    setImageColor(blackout_garage, {0, 0, 0, 1});
    setImageColor(blackout_game, {0, 0, 0, 1});
    BlackOutDisplay_action = true;
}

// ---- house income ----

void Garage_controller::startRequestedIncome() {
    // Other code raises these static flags without needing a reference to the garage. Clearing
    // each one makes a request start its routine once rather than every frame.
    if (add_money_forPurchaseHouse1) {
        startRoutine("add_moneyH_1", add_moneyH_1());
        add_money_forPurchaseHouse1 = false;
    }
    if (add_money_forPurchaseHouse2) {
        startRoutine("add_moneyH_2", add_moneyH_2());
        add_money_forPurchaseHouse2 = false;
    }
    if (add_money_forPurchaseHouse3) {
        startRoutine("add_moneyH_3", add_moneyH_3());
        add_money_forPurchaseHouse3 = false;
    }
}

// Per minute the houses bring about 100, 60 and 40: for the first, 60 / 1.8 is 33.3 payments of 3.
Routine Garage_controller::add_moneyH_1() { return houseIncome(1.8, 3); }
Routine Garage_controller::add_moneyH_2() { return houseIncome(1.0, 1); }
Routine Garage_controller::add_moneyH_3() { return houseIncome(1.5, 1); }

// Not stored here: the world state controller saves the wallet on its timer and at quit.
Routine Garage_controller::houseIncome(double period, int amount) {
    // Never ends by itself. The wait comes first, so the first payment arrives one full period
    // after the start.
    for (;;) {
        co_await wait(period);
        addToWallet(moneys, amount);
    }
}

// ---- screens ----

void Garage_controller::playClick() { playClip(gameObject(), click_sound); }

// Looked up on the garage's own object at each call; it can be null, so callers test it.
Upgrade_tuning* Garage_controller::tuning() const { return gameObject().getComponent<Upgrade_tuning>(); }

void Garage_controller::refreshTuningDisplay() {
    if (Upgrade_tuning* t = tuning()) t->InsertAllParametrs();
}

void Garage_controller::showScreen(bool main, bool features, bool upgrades, bool tuningPanel) {
    // Every screen starts from the whole car; a tuning tab then frames its part.
    frameGarageView(garage_camera, GarageView::showroom);
    show(ui_mainpanel, main);
    show(ui_leftfeaturepanel, features);
    show(ui_upgradepanel, upgrades);
    show(ui_tuningpanel, tuningPanel);
}

// Works by comparing pointers: the member passed in is shown and the other two of its group are
// hidden.
void Garage_controller::showHeader(GameObject* text, GameObject* avatar) {
    for (GameObject* t : {my_garage_text, shop_text, setting_text}) show(t, t == text);
    for (GameObject* a : {my_garage_avatar, shop_avatar, setting_avatar}) show(a, a == avatar);
}

void Garage_controller::button_garage_enter() {
    playClick();
    show(garage_light, true);
    show(garage_light_lamps, true);
    show(garage_light_ceiling, true);
    show(main_camera, false);
    show(garage_camera, true);
    selector_garage_names = 1;
    refreshTuningDisplay();
    InsertAllText();
    BlackOutDisplay();
    show(ui_game, false);
    show(ui_garage, true);
    showScreen(true, true, false, false);
    // Shop and settings lie outside showScreen()'s four panels, so entering the garage has to
    // close them itself.
    show(ui_shoppanel, false);
    show(ui_settingpanel, false);
    showHeader(my_garage_text, my_garage_avatar);
}

void Garage_controller::button_garage_exit() {
    playClick();
    show(main_camera, true);
    show(garage_camera, false);
    rotator_reclam::reclam_on_hard = true;
    BlackOutDisplay();
    show(ui_game, true);
    show(ui_garage, false);
    UIGame_promt::close_window_promt = true;
}

void Garage_controller::changeScreen(int header, bool main, bool features, bool upgrades, bool tuningScreen) {
    // Set before the texts are refreshed, so that the header names the new screen.
    selector_garage_names = header;
    refreshTuningDisplay();
    InsertAllText();
    BlackOutDisplay();
    showScreen(main, features, upgrades, tuningScreen);
}

void Garage_controller::button_upgrade_enter() {
    playClick();
    changeScreen(2, false, true, true, false);
}

void Garage_controller::button_upgrade_exit_to_maingarage() {
    playClick();
    changeScreen(1, true, true, false, false);
    rotator_reclam::reclam_on_easy = true;
}

void Garage_controller::button_tuning_enter() {
    playClick();
    changeScreen(4, false, false, false, true);
    // Comes after changeScreen(), which resets the view to the whole car and would undo the
    // framing of the wheels tab.
    if (Upgrade_tuning* t = tuning()) t->button_select_menu_changewheels();
}

void Garage_controller::button_tuning_exit_to_upgrademenu() {
    playClick();
    changeScreen(2, false, true, true, false);
    rotator_reclam::reclam_on_easy = true;
}

// Opens over the current screen: the panels beneath and selector_garage_names stay as they are,
// and there is no fade.
void Garage_controller::button_shop_enter() {
    playClick();
    show(ui_shoppanel, true);
    showHeader(shop_text, shop_avatar);
}

void Garage_controller::button_shop_exit() {
    playClick();
    show(ui_shoppanel, false);
    showHeader(my_garage_text, my_garage_avatar);
}

void Garage_controller::button_setting_enter() {
    playClick();
    show(ui_settingpanel, true);
    show(ui_shoppanel, false);
    showHeader(setting_text, setting_avatar);
}

void Garage_controller::button_setting_exit() {
    playClick();
    show(ui_settingpanel, false);
    show(ui_shoppanel, false);
    showHeader(my_garage_text, my_garage_avatar);
}

// ---- settings ----

void Garage_controller::ChangeVol() {
    if (!ui_settings_sound_slider) {
        log().error("Garage_controller: ChangeVol needs ui_settings_sound_slider");
        return;
    }
    // Only the field and the store change here; the next update() passes the volume to the
    // listener.
    sound_volume = std::clamp(ui_settings_sound_slider->value, 0.0f, 1.0f);
    store().SetFloat("GameSoundVolume", sound_volume);
}

// Shared by quality and language. All labels are rewritten because a language change touches every
// translated text.
void Garage_controller::applySettingsChange() {
    refreshTuningDisplay();
    InsertAllText();
    rotator_reclam::reclam_on_easy = true;
}

void Garage_controller::button_quality(int qual_int) {
    // Pressing the option already in force does nothing, not even the click.
    if (qual_int == game_quality) return;
    playClick();
    game_quality = qual_int;
    store().SetInt("GameQuality", game_quality);
    applySettingsChange();
}

void Garage_controller::button_language(int lang_int) {
    // The language is kept and stored as a float; 0 and 1 convert exactly, so comparing with == is
    // reliable.
    if (static_cast<float>(lang_int) == language_nomber) return;
    playClick();
    language_nomber = static_cast<float>(lang_int);
    store().SetFloat("language", language_nomber);
    publishLanguage(scene(), language_nomber);
    applySettingsChange();
}

void Garage_controller::button_privacy_policy() {
    playClick();
    const std::string fault = openSettingUrlForPlayer(scene().services(), "/services/privacyPolicyUrl");
    if (!fault.empty()) log().error("privacy policy: " + fault);
}

// ---- drops ----

namespace {
// Member pointers let one table row name the picture in the garage, the lock flag in
// Upgrade_tuning and the store key of a part.
struct DropEntry {
    int identifier;
    std::string Garage_controller::*picture;
    bool Upgrade_tuning::*lock;
    const char* key;
};
// Identifiers must match Drop_object::idetificator. They do not follow part numbers: 4 is spoiler
// 2, and wheel 6 comes last as 6.
constexpr DropEntry kDrops[] = {
    {1, &Garage_controller::wheel03sprite, &Upgrade_tuning::unlock_wheel3, "unlock_wheel3_save"},
    {2, &Garage_controller::wheel04sprite, &Upgrade_tuning::unlock_wheel4, "unlock_wheel4_save"},
    {3, &Garage_controller::wheel05sprite, &Upgrade_tuning::unlock_wheel5, "unlock_wheel5_save"},
    {4, &Garage_controller::spoiler02sprite, &Upgrade_tuning::unlock_spoiler2, "unlock_spoiler2_save"},
    {5, &Garage_controller::spoiler03sprite, &Upgrade_tuning::unlock_spoiler3, "unlock_spoiler3_save"},
    {6, &Garage_controller::wheel06sprite, &Upgrade_tuning::unlock_wheel6, "unlock_wheel6_save"},
};
}  // namespace

void Garage_controller::GiveDropToMe(int identifier) {
    const auto* drop = std::find_if(std::begin(kDrops), std::end(kDrops),
                                    [&](const DropEntry& d) { return d.identifier == identifier; });
    // An unknown identifier changes nothing and opens no panel.
    if (drop == std::end(kDrops)) return;
    if (image_drop_panel) image_drop_panel->icon = this->*drop->picture;
    // The panel's timer keeps running: a second drop changes the picture, not the closing time.
    panelDropActive = true;
    if (Upgrade_tuning* t = tuning()) t->*drop->lock = false;
    else log().error("Garage_controller: no Upgrade_tuning beside it to unlock drop " + std::to_string(identifier));
    // The store has the opposite sense to the flag: 1 means unlocked, while the lock above becomes
    // false. It is written even without an Upgrade_tuning, so the part is not lost.
    store().SetInt(drop->key, 1);
}

// ---- registry ----

void Garage_controller::resetShared() {
    // Static members outlive the garage object, so they are put back by hand to the initial values
    // in the header. The store is not touched.
    moneys = 0;
    gold_parts = 0;
    secretpack = 0;
    secretpack_maxcount = 20;
    game_quality = 1;
    add_money_forPurchaseHouse1 = add_money_forPurchaseHouse2 = add_money_forPurchaseHouse3 = false;
}

}  // namespace tv
