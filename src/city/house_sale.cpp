/*
 * Runs one home's sale, from the offer through payment to the seller's departure. start drops a
 * seller whose home is already in the save, otherwise it sets the offer speech and starts the
 * distance check from HouseSpeaker. The trigger callbacks show and hide the buy button, and
 * ButtonBuyHouse takes the money, saves and hands over to my_destroy. dialog_stage carries the
 * state: 1 to 3 pick the offer, 4 the farewell.
 */
#include "city/house_sale.h"

#include "city/house_texts.h"
#include "garage/garage_controller.h"
#include "guidance/rotator_reclam.h"
#include "guidance/uigame_promt.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"

namespace tv {

void house_sale::start() {
    // Only the key's presence counts, not its value.
    if (store().HasKey(house_texts::home(count_this_house).key)) {
        if (UI_game_buttonBuyHouse) destroy(UI_game_buttonBuyHouse.get());
        destroy(&gameObject());
        return;
    }
    // Home numbers double as offer stages, so home 2 opens with speech 2.
    dialog_stage = count_this_house;
    // Has to come before UpdateInformation, which needs the garage for the language and the stored
    // player name.
    findSharedObjects();
    showButton(false);
    UpdateInformation();
    startRoutine("Check_player_distance", Check_player_distance());
}

void house_sale::onTriggerStay(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // Read each step, so the label follows the wallet while the player stands here.
    const bool affordable = Garage_controller::moneys >= house_texts::home(count_this_house).price;
    if (UI_game_buttonBuyHouse_text) UI_game_buttonBuyHouse_text->text = house_texts::buyLabel(count_this_house, language(), affordable);
    showButton(true);
}

void house_sale::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Player")) showButton(false);
}

void house_sale::play(const std::string& clip) {
    if (auto* source = gameObject().getComponent<AudioSource>()) {
        source->clip = clip;
        source->play();
    }
}

void house_sale::ButtonBuyHouse() {
    const house_texts::Home& home = house_texts::home(count_this_house);
    // Nothing is saved or handed over unless the payment succeeds; a failed one only plays the
    // click and sets reclam_on_easy.
    if (!Garage_controller::spendFromWallet(Garage_controller::moneys, home.price)) {
        play(click);
        rotator_reclam::reclam_on_easy = true;
        return;
    }
    // The reduced wallet is stored along with the ownership key, which start and the dealer's
    // awake look for at the next load.
    store().SetInt("moneys_save", Garage_controller::moneys);
    store().SetInt(home.key, 1);
    incomeRequest(count_this_house) = true;
    if (GameObject* owned = purchasedHouse(count_this_house).get()) owned->setActive(true);
    dialog_stage = 4;
    UpdateInformation();
    play(buy_house);
    // The trigger goes, so the buy button never comes back for this home.
    if (auto* trigger = gameObject().getComponent<BoxCollider>()) trigger->setEnabled(false);
    if (mission_round) mission_round->setActive(false);
    showButton(false);
    startRoutine("my_destroy", my_destroy());
    UIGame_promt::raise(home.prompt);
}

void house_sale::UpdateInformation() {
    if (!text_dialog) return;
    // A stage without a speech leaves the panel's present text alone.
    if (auto speech = house_texts::sellerSpeech(dialog_stage, language(), player_name)) text_dialog->text = *speech;
}

void house_sale::describe(ComponentSchema<house_sale>& s) {
    describeShared(s);
    s.field("count_this_house", &house_sale::count_this_house).range(1, 3)
        .field("mission_round", &house_sale::mission_round)
        .field("click", &house_sale::click)
        .field("buy_house", &house_sale::buy_house)
        .op("ButtonBuyHouse", &house_sale::ButtonBuyHouse)
        .op("UpdateInformation", &house_sale::UpdateInformation);
}

TV_REGISTER_COMPONENT(house_sale)

}  // namespace tv
