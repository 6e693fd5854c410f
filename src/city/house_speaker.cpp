/*
 * Holds the lookups and the two polling routines that the dealer and the sellers run on
 * themselves. Check_player_distance toggles the speech panel and loops without end, while
 * my_destroy is started after a deal and ends by destroying the object. Both measure through
 * cameraDistance, and findSharedObjects fills the references and the player name that the texts
 * depend on.
 */
#include "city/house_speaker.h"

#include "garage/garage_controller.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"

namespace tv {

Ref<GameObject>& HouseSpeaker::purchasedHouse(int n) {
    // Any n other than 1 or 2 selects the third home.
    return n == 1 ? purchased_house1 : n == 2 ? purchased_house2 : purchased_house3;
}

bool& HouseSpeaker::incomeRequest(int n) {
    return n == 1 ? Garage_controller::add_money_forPurchaseHouse1
         : n == 2 ? Garage_controller::add_money_forPurchaseHouse2
                  : Garage_controller::add_money_forPurchaseHouse3;
}

float HouseSpeaker::language() const {
    const auto* garage = garage_controller ? garage_controller->getComponent<Garage_controller>() : nullptr;
    return garage ? garage->language_nomber : -1.0f;
}

// An empty camera reference is looked up again on each call. If none is found the distance is 0,
// which counts as near: the panel shows and my_destroy keeps waiting.
float HouseSpeaker::cameraDistance() {
    if (!main_camera) main_camera = scene().find("Main Camera");
    return main_camera ? glm::length(main_camera->position() - gameObject().position()) : 0.0f;
}

void HouseSpeaker::findSharedObjects() {
    garage_controller = scene().find("Garage_controller");
    main_camera = scene().find("Main Camera");
    player_name = store().GetString("playername_save");
}

void HouseSpeaker::showButton(bool on) {
    if (UI_game_buttonBuyHouse && UI_game_buttonBuyHouse->activeSelf() != on) UI_game_buttonBuyHouse->setActive(on);
}

Routine HouseSpeaker::Check_player_distance() {
    for (;;) {
        co_await wait(0.5);
        const bool near = cameraDistance() < kTalkDistance;
        // setActive is called only on a change, not at every half-second look.
        if (UI_dealer_dialog && UI_dealer_dialog->activeSelf() != near) UI_dealer_dialog->setActive(near);
    }
}

Routine HouseSpeaker::my_destroy() {
    for (;;) {
        co_await wait(2.5);
        if (cameraDistance() > kLeaveDistance) {
            // The speech panel goes with the speaker, even if the camera got far between two looks.
            if (UI_dealer_dialog) UI_dealer_dialog->setActive(false);
            if (UI_game_buttonBuyHouse) destroy(UI_game_buttonBuyHouse.get());
            destroy(&gameObject());
            co_return;
        }
    }
}

}  // namespace tv
