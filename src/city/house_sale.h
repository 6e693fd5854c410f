#pragma once
// A seller waiting in front of one of the three homes. Walking up shows the buy button; buying
// takes the price, shows the home as owned, starts its income and sends the seller away once
// the camera has gone.
#include <string>

#include "city/house_speaker.h"

namespace tv {

class house_sale : public HouseSpeaker {
public:
    /// The home sold here: 1, 2 or 3.
    int count_this_house = 1;
    /// The marker of the seller's place.
    Ref<GameObject> mission_round;
    std::string click = "click";
    std::string buy_house = "cash";

    void start() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void ButtonBuyHouse();
    void UpdateInformation();

    static void describe(ComponentSchema<house_sale>& s);

private:
    void play(const std::string& clip);
};

}  // namespace tv
