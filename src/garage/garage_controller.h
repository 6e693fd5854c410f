#pragma once
// Owner of the wallet and the player's settings, and the garage of the city: its screens and
// overlays, the fade, the drop panel, the engine upgrades, the exchange shop and every garage
// label. The wallet counters are shared by the whole game for the whole run.
#include <array>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace tv {

class Text;
class Image;
class Slider;
class AudioSource;
class Upgrade_tuning;

class Garage_controller : public Component {
public:
    static inline int moneys = 0;
    static inline int gold_parts = 0;
    /// Secret packs found, 0..secretpack_maxcount.
    static inline int secretpack = 0;
    static inline int secretpack_maxcount = 20;
    /// 1 high, 2 low.
    static inline int game_quality = 1;
    // House income requests, turned into income routines by the garage.
    static inline bool add_money_forPurchaseHouse1 = false;
    static inline bool add_money_forPurchaseHouse2 = false;
    static inline bool add_money_forPurchaseHouse3 = false;

    /// Adds to a wallet counter without wrapping: stops at the largest int.
    static void addToWallet(int& counter, int amount);
    /// Takes the price when the counter covers it; false (nothing taken) otherwise.
    static bool spendFromWallet(int& counter, int price);

    // ---- state ----
    /// 1 Russian, 0 English.
    float language_nomber = 0;
    float sound_volume = 0.7f;
    int power_engine_lvl = 0;
    int maxspeed_lvl = 0;
    /// Screen named by the header: 1 main garage, 2 upgrades, 4 tuning.
    int selector_garage_names = 1;
    int current_cost_money_upgrade_powerengine = 0;
    int current_cost_goldparts_upgrade_powerengine = 0;
    int current_cost_money_upgrade_maxspeed = 0;
    int current_cost_goldparts_upgrade_maxspeed = 0;
    float feature_power_float = 0;
    float feature_speed_float = 0;
    float feature_control_float = 0;
    bool panelDropActive = false;
    float panelDropActive_timer = 0;
    bool BlackOutDisplay_action = false;
    float blackout_timer = 0;
    float blackout_a = 0;
    /// Money paid for one gold part in the shop.
    int shop_slot2_give_money = 500;

    // ---- screens and panels ----
    GameObject* ui_game = nullptr;
    GameObject* ui_garage = nullptr;
    GameObject* ui_mainpanel = nullptr;
    GameObject* ui_leftfeaturepanel = nullptr;
    GameObject* ui_upgradepanel = nullptr;
    GameObject* ui_tuningpanel = nullptr;
    GameObject* ui_shoppanel = nullptr;
    GameObject* ui_settingpanel = nullptr;
    GameObject* ui_panel_find_drop = nullptr;
    Image* image_drop_panel = nullptr;
    // Pictures of the drop panel, by icon name.
    std::string wheel03sprite, wheel04sprite, wheel05sprite, wheel06sprite, spoiler02sprite, spoiler03sprite;
    GameObject* my_garage_text = nullptr;
    GameObject* shop_text = nullptr;
    GameObject* setting_text = nullptr;
    GameObject* my_garage_avatar = nullptr;
    GameObject* shop_avatar = nullptr;
    GameObject* setting_avatar = nullptr;
    Image* maingarage_image = nullptr;
    std::string maingarage_icon, upgrademenu_icon, tuningmenu_icon;
    Image* avatar_image = nullptr;
    std::string avatar_man;
    GameObject* garage_light = nullptr;
    GameObject* garage_light_lamps = nullptr;
    GameObject* garage_light_ceiling = nullptr;
    GameObject* main_camera = nullptr;
    GameObject* garage_camera = nullptr;
    GameObject* main_car = nullptr;
    Image* blackout_garage = nullptr;
    Image* blackout_game = nullptr;
    GameObject* secretpack_panel = nullptr;
    GameObject* secretpack_panel_comlete = nullptr;
    Slider* ui_settings_sound_slider = nullptr;
    std::string click_sound = "click";

    // ---- upgrade widgets ----
    GameObject* textobj_button_upgrade_power_maxlvl = nullptr;
    GameObject* textobj_button_upgrade_speed_maxlvl = nullptr;
    GameObject* buttonpanel_cost_powerupgrade = nullptr;
    GameObject* buttonpanel_cost_speedupgrade = nullptr;
    GameObject* green_powerengine_lvl_1 = nullptr;
    GameObject* green_powerengine_lvl_2 = nullptr;
    GameObject* green_powerengine_lvl_3 = nullptr;
    GameObject* green_powerengine_lvl_4 = nullptr;
    GameObject* green_powerengine_lvl_5 = nullptr;
    GameObject* green_powerengine_lvl_6 = nullptr;
    GameObject* green_maxspeed_lvl_1 = nullptr;
    GameObject* green_maxspeed_lvl_2 = nullptr;
    GameObject* green_maxspeed_lvl_3 = nullptr;
    GameObject* green_maxspeed_lvl_4 = nullptr;
    GameObject* green_maxspeed_lvl_5 = nullptr;
    GameObject* green_maxspeed_lvl_6 = nullptr;
    Text* text_button_upgrade_power_money_cost = nullptr;
    Text* text_button_upgrade_power_goldpart_cost = nullptr;
    Text* text_button_upgrade_speed_money_cost = nullptr;
    Text* text_button_upgrade_speed_goldpart_cost = nullptr;
    GameObject* feature_power_line = nullptr;
    GameObject* feature_speed_line = nullptr;
    GameObject* feature_control_line = nullptr;
    Text* text_feature_power_float = nullptr;
    Text* text_feature_speed_float = nullptr;
    Text* text_feature_control_float = nullptr;

    // ---- labels ----
    Text* text_player_name = nullptr;
    Text* text_shop_slot1_button = nullptr;
    Text* text_shop_slot2_button = nullptr;
    Text* text_shop_slot3_button = nullptr;
    Text* text_money = nullptr;
    Text* text_gold_parts = nullptr;
    Text* text_money_ingame = nullptr;
    Text* text_gold_parts_ingame = nullptr;
    Text* text_count_secretpack = nullptr;
    Text* text_menugarage_name = nullptr;
    Text* text_upgrade_powerengine_name = nullptr;
    Text* text_upgrade_maxspeed_name = nullptr;
    Text* text_menugarage_name_shop = nullptr;
    Text* text_menugarage_name_setting = nullptr;
    Text* text_button_back_to_game = nullptr;
    Text* text_button_back_to_maingarage = nullptr;
    Text* text_button_back_to_menuupgrades = nullptr;
    Text* text_button_menuupgrades = nullptr;
    Text* text_button_menutuning = nullptr;
    Text* text_button_menushop = nullptr;
    Text* text_feature_power = nullptr;
    Text* text_feature_speed = nullptr;
    Text* text_feature_control = nullptr;
    Text* text_upgrade_tuning_name = nullptr;
    Text* text_button_upgrade_power_maxlvl = nullptr;
    Text* text_button_upgrade_speed_maxlvl = nullptr;
    Text* text_shop_slot1_name = nullptr;
    Text* text_shop_slot2_name = nullptr;
    Text* text_shop_slot3_name = nullptr;
    Text* text_shop_button_back = nullptr;
    Text* text_quality_graphic = nullptr;
    Text* text_button_quality_low = nullptr;
    Text* text_button_quality_high = nullptr;
    Text* text_language_game = nullptr;
    Text* text_button_language_en = nullptr;
    Text* text_button_language_ru = nullptr;
    Text* text_sound_volume = nullptr;
    Text* text_privacypolicy = nullptr;
    Text* text_button_settings_back = nullptr;
    Text* text_drop_unlock = nullptr;
    Text* text_changewheels = nullptr;
    Text* text_changecolors = nullptr;
    Text* text_changetinted = nullptr;
    Text* text_changesuspension = nullptr;
    Text* text_changespoiler = nullptr;
    Text* text_nitro_complete = nullptr;
    Text* text_nitro_unlocked = nullptr;
    Text* text_garage_button = nullptr;
    Text* text_near_road1 = nullptr;
    Text* text_near_road2 = nullptr;

    // ---- screens ----
    void button_garage_enter();
    void button_garage_exit();
    void button_upgrade_enter();
    void button_upgrade_exit_to_maingarage();
    void button_tuning_enter();
    void button_tuning_exit_to_upgrademenu();
    void button_shop_enter();
    void button_shop_exit();
    void button_setting_enter();
    void button_setting_exit();
    // ---- settings ----
    void ChangeVol();
    void button_quality(int qual_int);
    void button_language(int lang_int);
    void button_privacy_policy();
    // ---- upgrades and shop ----
    void button_upgrade_powerengine();
    void button_upgrade_maxspeed();
    void button_shop_change_parts_to_money();
    void button_shop_change_money_to_parts();
    void button_shop_clicksound();
    // ---- shared ----
    void InsertAllText();
    void BlackOutDisplay();
    void GiveDropToMe(int identifier);
    Routine add_moneyH_1();
    Routine add_moneyH_2();
    Routine add_moneyH_3();

    void awake() override;
    void start() override;
    void update() override;

    static void resetShared();
    static void describe(ComponentSchema<Garage_controller>& s);

private:
    /// One upgrade line: its level field, widgets and price fields.
    struct UpgradeLine;
    UpgradeLine powerLine();
    UpgradeLine speedLine();
    void buyLevel(const UpgradeLine& line);
    void applyLine(const UpgradeLine& line);
    void applyUpgrades();
    void showFeatureBars();

    void loadLanguage();
    void loadWallet();
    void playClick();
    void applySettingsChange();
    void showScreen(bool main, bool features, bool upgrades, bool tuning);
    /// A move between screens: the header it names, fresh texts and tuning display, the fade.
    void changeScreen(int header, bool main, bool features, bool upgrades, bool tuningScreen);
    void showHeader(GameObject* text, GameObject* avatar);
    void refreshTuningDisplay();
    Upgrade_tuning* tuning() const;

    void stepFade();
    void stepDropPanel();
    void startRequestedIncome();
    Routine houseIncome(double period, int amount);

    void showWallet();
    void showSecretPacks();
    void highlightSettings();
    void applyQuality();
    void writeLanguage();
    void writeHeader(bool russian);
};

}  // namespace tv
