/*
 * Pushes the garage's current numbers, settings and language into its labels and panels.
 * InsertAllText is the full refresh: it reads the controller's fields and rewrites the widgets
 * from them, so code that changes money, levels or a fitted part calls it afterwards instead of
 * writing those labels itself. The refresh also reaches beyond the screen: it applies the upgrade
 * levels and the render quality, and once the secret packs are complete it unlocks nitro and saves
 * that.
 */
#include "garage/garage_texts.h"

#include <string>

#include "core/nitro.h"
#include "platform/audio/audio_listener.h"
#include "garage/garage_ui.h"
#include "platform/render/render_settings.h"
#include "platform/store/save_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace tv {

using G = Garage_controller;

// Built on the first call and shared after that. A row points at a controller field, not at a
// widget, so the same table serves whichever controller writeLanguage runs on.
const std::vector<GarageLabel>& garageLanguageLabels() {
    static const std::vector<GarageLabel> labels = {
        {&G::text_menugarage_name_shop, "магазин", "shop"},
        {&G::text_menugarage_name_setting, "настройки", "settings"},
        {&G::text_button_back_to_game, "в игру", "to game"},
        {&G::text_button_back_to_maingarage, "назад", "back"},
        {&G::text_button_back_to_menuupgrades, "назад", "back"},
        {&G::text_button_menuupgrades, "улучшения", "upgrades"},
        {&G::text_button_menutuning, "открыть", "open"},
        {&G::text_button_menushop, "магазин", "shop"},
        {&G::text_feature_power, "мощность", "power"},
        {&G::text_feature_speed, "скорость", "speed"},
        {&G::text_feature_control, "управление", "control"},
        {&G::text_upgrade_tuning_name, "тюнинг", "tuning"},
        {&G::text_button_upgrade_power_maxlvl, "макс. уровень", "max lvl"},
        {&G::text_button_upgrade_speed_maxlvl, "макс. уровень", "max lvl"},
        {&G::text_shop_slot1_name, "бесплатно", "free"},
        {&G::text_shop_slot2_name, "пункт обмена", "exchange"},
        {&G::text_shop_slot3_name, "пункт обмена", "exchange"},
        {&G::text_shop_goldparts_hint,
         "Гаечный ключ — это золотые детали: они нужны для улучшений. Их находят среди монет на улицах или выменивают здесь.",
         "The wrench counts gold parts: upgrades need them. Find them among the coins in the streets, or trade for them here."},
        {&G::text_shop_button_back, "назад", "back"},
        {&G::text_quality_graphic, "качество графики", "graphics quality"},
        {&G::text_button_quality_low, "низкое", "low"},
        {&G::text_button_quality_high, "высокое", "high"},
        {&G::text_language_game, "язык игры", "language"},
        {&G::text_button_language_en, "английский", "english"},
        {&G::text_button_language_ru, "русский", "russian"},
        {&G::text_sound_volume, "громкость звуков", "volume of sounds"},
        {&G::text_privacypolicy, "политика конфиденциальности", "privacy policy"},
        {&G::text_button_settings_back, "назад", "back"},
        {&G::text_drop_unlock, "разблокировано !", "unlocked !"},
        {&G::text_changewheels, "изменить колеса", "change wheels"},
        {&G::text_changecolors, "изменить цвет", "change color"},
        {&G::text_changetinted, "затонировать", "tinting the glass"},
        {&G::text_changesuspension, "подвеска", "suspension"},
        {&G::text_changespoiler, "спойлер", "spoiler"},
        {&G::text_nitro_complete, "собрано", "complete"},
        {&G::text_nitro_unlocked, "нитро доступно", "nitro unlocked"},
        {&G::text_garage_button, "Гараж", "Garage"},
        {&G::text_near_road1, "Не удалось найти машину", "Failed to find the car"},
        {&G::text_near_road2, "Подойди ближе к дороге", "Come closer to the road"},
    };
    return labels;
}

void Garage_controller::InsertAllText() {
    showWallet();
    showSecretPacks();
    setLabel(text_count_secretpack, std::to_string(secretpack) + "/" + std::to_string(secretpack_maxcount));
    // Has to run before writeLanguage: a stored level of 9 is brought down to 6 here, so the
    // language step then prints "power (6)" and not "power (9)".
    applyUpgrades();
    highlightSettings();
    applyQuality();
    writeLanguage();
}

void Garage_controller::showWallet() {
    setLabel(text_money, std::to_string(moneys));
    setLabel(text_gold_parts, std::to_string(gold_parts));
}

// Shows one of three states: no packs found hides both panels, some found shows the counter panel,
// all found shows the completed one. A count above the maximum also counts as complete.
void Garage_controller::showSecretPacks() {
    if (secretpack >= secretpack_maxcount) {
        show(secretpack_panel, false);
        show(secretpack_panel_comlete, true);
        // Both writes repeat on each refresh while the set is complete; they set fixed values, so
        // repeating them changes nothing.
        Nitro::nitro_unlocked = true;
        store().SetInt("nitro_unlocked", 1);
        return;
    }
    show(secretpack_panel, secretpack > 0);
    show(secretpack_panel_comlete, false);
}

// Each pair compares one setting with two values, so a value outside the pair leaves both options
// unmarked.
void Garage_controller::highlightSettings() {
    markChoice(text_button_quality_low, game_quality == 2);
    markChoice(text_button_quality_high, game_quality == 1);
    markChoice(text_button_language_en, language_nomber == 0);
    markChoice(text_button_language_ru, language_nomber == 1);
}

// Any quality other than 1 or 2 leaves the render level as it was.
void Garage_controller::applyQuality() {
    // Quality 1 is the platform's higher level 1, quality 2 its level 0.
    if (game_quality == 1) RenderSettings::qualityLevel = 1;
    else if (game_quality == 2) RenderSettings::qualityLevel = 0;
}

void Garage_controller::writeLanguage() {
    const bool russian = language_nomber == 1;
    // Language is 0 for English and 1 for Russian. Any other number leaves the labels and the
    // header as they stand instead of falling back to a language.
    if (!russian && language_nomber != 0) return;
    for (const GarageLabel& l : garageLanguageLabels()) setLabel(this->*l.label, russian ? l.russian : l.english);
    // The two upgrade names carry their level, as in "power (3)", so they are built here and not
    // taken from the fixed table.
    setLabel(text_upgrade_powerengine_name,
             std::string(russian ? "мощность (" : "power (") + std::to_string(power_engine_lvl) + ")");
    setLabel(text_upgrade_maxspeed_name,
             std::string(russian ? "скорость (" : "speed (") + std::to_string(maxspeed_lvl) + ")");
    writeHeader(russian);
}

// The title and its icon follow selector_garage_names. A selector with no row, such as 3, keeps
// the previous title and icon.
void Garage_controller::writeHeader(bool russian) {
    struct Header {
        int selector;
        const char* russian;
        const char* english;
        // Points at the field because the icon name belongs to the controller instance, while this
        // table is a compile-time constant.
        std::string Garage_controller::*icon;
    };
    static constexpr Header headers[] = {
        {1, "мой гараж", "my garage", &G::maingarage_icon},
        {2, "улучшения", "upgrades", &G::upgrademenu_icon},
        {4, "тюнинг", "tuning", &G::tuningmenu_icon},
    };
    for (const Header& h : headers) {
        if (h.selector != selector_garage_names) continue;
        setLabel(text_menugarage_name, russian ? h.russian : h.english);
        if (maingarage_image) maingarage_image->icon = this->*h.icon;
    }
}

}  // namespace tv
