/*
 * Runs the dealer's one-time introduction and restores owned homes when the city loads. awake puts
 * back each bought home and its income flag and removes its seller; start then either releases the
 * remaining sellers, if the introduction is in the save, or hides them and waits. ButtonUnderstand
 * makes the switch between those two states, and sentence_buy_house records it for the trigger.
 * UpdateInformation refreshes the speech and the owners' plates together.
 */
#include "city/houses_sentence_buy.h"

#include "city/house_texts.h"
#include "guidance/uigame_promt.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"

namespace tv {

namespace {
constexpr const char* kOfferKey = "sentence_buy_house_save";

// A missing label or text is skipped, so whatever the label already shows stays.
void setText(Text* label, const std::optional<std::string>& text) {
    if (label && text) label->text = *text;
}
}  // namespace

Ref<GameObject>& houses_sentence_buy::seller(int n) { return n == 1 ? house_sale_01 : n == 2 ? house_sale_02 : house_sale_03; }

void houses_sentence_buy::awake() {
    garage_controller = scene().find("Garage_controller");
    for (int n = 1; n <= 3; ++n) {
        const bool owned = store().HasKey(house_texts::home(n).key);
        // The flags are static and outlive a scene, so false is written for homes not owned as
        // well as true for those owned.
        incomeRequest(n) = owned;
        if (GameObject* home = purchasedHouse(n).get()) home->setActive(owned);
        if (owned && seller(n)) destroy(seller(n).get());
    }
}

void houses_sentence_buy::start() {
    sex_charact = store().GetInt("sexual_character");
    // Language and player name depend on this lookup, so it has to run before UpdateInformation.
    findSharedObjects();
    // Done before the saved introduction is checked, because the owners' plates must be written
    // even when the dealer is about to go.
    UpdateInformation();
    if (store().HasKey(kOfferKey)) {
        showSellers(true);
        sentence_buy_house = true;
        if (UI_game_buttonBuyHouse) destroy(UI_game_buttonBuyHouse.get());
        destroy(&gameObject());
    } else {
        showSellers(false);
        sentence_buy_house = false;
        dialog_stage = 0;
    }
    showButton(false);
    startRoutine("Check_player_distance", Check_player_distance());
}

void houses_sentence_buy::showSellers(bool on) {
    for (int n = 1; n <= 3; ++n) {
        // A seller removed when the city started (its home is owned) stays removed.
        GameObject* s = seller(n).get();
        if (s && !s->isDestroyed()) s->setActive(on);
    }
}

void houses_sentence_buy::onTriggerStay(Collider& other) {
    // After the acknowledgement the dealer stands here until the camera is far; the flag keeps the
    // button from returning meanwhile.
    if (!other.gameObject().compareTag("Player") || sentence_buy_house) return;
    showButton(true);
    setText(UI_game_buttonBuyHouse_text.get(), house_texts::understandLabel(sex_charact, language()));
}

void houses_sentence_buy::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Player")) showButton(false);
}

void houses_sentence_buy::ButtonUnderstand() {
    // The stage must change before the text is refreshed, or the greeting would be written again.
    dialog_stage = 1;
    UpdateInformation();
    showSellers(true);
    sentence_buy_house = true;
    store().SetInt(kOfferKey, 1);
    UIGame_promt::raise(2);
    startRoutine("my_destroy", my_destroy());
    showButton(false);
}

void houses_sentence_buy::UpdateInformation() {
    const float lang = language();
    setText(text_dialog.get(), house_texts::dealerSpeech(dialog_stage, sex_charact, lang, player_name));
    Text* plates[] = {table_purchased_house_1.get(), table_purchased_house_2.get(), table_purchased_house_3.get()};
    for (int n = 1; n <= 3; ++n) setText(plates[n - 1], house_texts::plate(n, lang, player_name));
}

void houses_sentence_buy::describe(ComponentSchema<houses_sentence_buy>& s) {
    describeShared(s);
    s.field("house_sale_01", &houses_sentence_buy::house_sale_01)
        .field("house_sale_02", &houses_sentence_buy::house_sale_02)
        .field("house_sale_03", &houses_sentence_buy::house_sale_03)
        .field("table_purchased_house_1", &houses_sentence_buy::table_purchased_house_1)
        .field("table_purchased_house_2", &houses_sentence_buy::table_purchased_house_2)
        .field("table_purchased_house_3", &houses_sentence_buy::table_purchased_house_3)
        .field("sentence_buy_house", &houses_sentence_buy::sentence_buy_house)
        .field("sex_charact", &houses_sentence_buy::sex_charact)
        .op("ButtonUnderstand", &houses_sentence_buy::ButtonUnderstand)
        .op("UpdateInformation", &houses_sentence_buy::UpdateInformation);
}

TV_REGISTER_COMPONENT(houses_sentence_buy)

}  // namespace tv
