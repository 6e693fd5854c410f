#pragma once
// Owner of the wallet and the player's settings, and the garage of the city: its screens and
// overlays, the fade, the drop panel, the engine upgrades, the exchange shop and every garage
// label. The wallet counters are shared by the whole game for the whole run.
#include <array>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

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
    Ref<GameObject> ui_game;
    Ref<GameObject> ui_garage;
    Ref<GameObject> ui_mainpanel;
    Ref<GameObject> ui_leftfeaturepanel;
    Ref<GameObject> ui_upgradepanel;
    Ref<GameObject> ui_tuningpanel;
    Ref<GameObject> ui_shoppanel;
    Ref<GameObject> ui_settingpanel;
    Ref<GameObject> ui_panel_find_drop;
    Ref<Image> image_drop_panel;
    // Pictures of the drop panel, by icon name.
    std::string wheel03sprite, wheel04sprite, wheel05sprite, wheel06sprite, spoiler02sprite, spoiler03sprite;
    Ref<GameObject> my_garage_text;
    Ref<GameObject> shop_text;
    Ref<GameObject> setting_text;
    Ref<GameObject> my_garage_avatar;
    Ref<GameObject> shop_avatar;
    Ref<GameObject> setting_avatar;
    Ref<Image> maingarage_image;
    std::string maingarage_icon, upgrademenu_icon, tuningmenu_icon;
    Ref<Image> avatar_image;
    std::string avatar_man;
    /// The round plate behind the avatar, in the colour of the character the player chose (as
    /// the start menu's cards show them).
    Ref<Image> avatar_plate;
    Color avatar_man_color{0.165f, 0.435f, 0.859f, 0.9f};
    Color avatar_woman_color{0.824f, 0.271f, 0.498f, 0.9f};
    Ref<GameObject> garage_light;
    Ref<GameObject> garage_light_lamps;
    Ref<GameObject> garage_light_ceiling;
    Ref<GameObject> main_camera;
    Ref<GameObject> garage_camera;
    Ref<GameObject> main_car;
    Ref<Image> blackout_garage;
    Ref<Image> blackout_game;
    Ref<GameObject> secretpack_panel;
    Ref<GameObject> secretpack_panel_comlete;
    Ref<Slider> ui_settings_sound_slider;
    std::string click_sound = "click";

    // ---- upgrade widgets ----
    Ref<GameObject> textobj_button_upgrade_power_maxlvl;
    Ref<GameObject> textobj_button_upgrade_speed_maxlvl;
    Ref<GameObject> buttonpanel_cost_powerupgrade;
    Ref<GameObject> buttonpanel_cost_speedupgrade;
    Ref<GameObject> green_powerengine_lvl_1;
    Ref<GameObject> green_powerengine_lvl_2;
    Ref<GameObject> green_powerengine_lvl_3;
    Ref<GameObject> green_powerengine_lvl_4;
    Ref<GameObject> green_powerengine_lvl_5;
    Ref<GameObject> green_powerengine_lvl_6;
    Ref<GameObject> green_maxspeed_lvl_1;
    Ref<GameObject> green_maxspeed_lvl_2;
    Ref<GameObject> green_maxspeed_lvl_3;
    Ref<GameObject> green_maxspeed_lvl_4;
    Ref<GameObject> green_maxspeed_lvl_5;
    Ref<GameObject> green_maxspeed_lvl_6;
    Ref<Text> text_button_upgrade_power_money_cost;
    Ref<Text> text_button_upgrade_power_goldpart_cost;
    Ref<Text> text_button_upgrade_speed_money_cost;
    Ref<Text> text_button_upgrade_speed_goldpart_cost;
    Ref<GameObject> feature_power_line;
    Ref<GameObject> feature_speed_line;
    Ref<GameObject> feature_control_line;
    Ref<Text> text_feature_power_float;
    Ref<Text> text_feature_speed_float;
    Ref<Text> text_feature_control_float;

    // ---- labels ----
    Ref<Text> text_player_name;
    Ref<Text> text_shop_slot1_button;
    Ref<Text> text_shop_slot2_button;
    Ref<Text> text_shop_slot3_button;
    Ref<Text> text_money;
    Ref<Text> text_gold_parts;
    Ref<Text> text_money_ingame;
    Ref<Text> text_gold_parts_ingame;
    Ref<Text> text_count_secretpack;
    Ref<Text> text_menugarage_name;
    Ref<Text> text_upgrade_powerengine_name;
    Ref<Text> text_upgrade_maxspeed_name;
    Ref<Text> text_menugarage_name_shop;
    Ref<Text> text_menugarage_name_setting;
    Ref<Text> text_button_back_to_game;
    Ref<Text> text_button_back_to_maingarage;
    Ref<Text> text_button_back_to_menuupgrades;
    Ref<Text> text_button_menuupgrades;
    Ref<Text> text_button_menutuning;
    Ref<Text> text_button_menushop;
    Ref<Text> text_feature_power;
    Ref<Text> text_feature_speed;
    Ref<Text> text_feature_control;
    Ref<Text> text_upgrade_tuning_name;
    Ref<Text> text_button_upgrade_power_maxlvl;
    Ref<Text> text_button_upgrade_speed_maxlvl;
    Ref<Text> text_shop_slot1_name;
    Ref<Text> text_shop_slot2_name;
    Ref<Text> text_shop_slot3_name;
    /// Under the shop's slots: what the gold parts (the wrench) are, where they come from.
    Ref<Text> text_shop_goldparts_hint;
    Ref<Text> text_shop_button_back;
    Ref<Text> text_quality_graphic;
    Ref<Text> text_button_quality_low;
    Ref<Text> text_button_quality_high;
    Ref<Text> text_language_game;
    Ref<Text> text_button_language_en;
    Ref<Text> text_button_language_ru;
    Ref<Text> text_sound_volume;
    Ref<Text> text_privacypolicy;
    Ref<Text> text_button_settings_back;
    Ref<Text> text_drop_unlock;
    Ref<Text> text_changewheels;
    Ref<Text> text_changecolors;
    Ref<Text> text_changetinted;
    Ref<Text> text_changesuspension;
    Ref<Text> text_changespoiler;
    Ref<Text> text_nitro_complete;
    Ref<Text> text_nitro_unlocked;
    Ref<Text> text_garage_button;
    Ref<Text> text_near_road1;
    Ref<Text> text_near_road2;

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
