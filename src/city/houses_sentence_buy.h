#pragma once
// The house dealer on the start square. He greets the player by name and, once the player
// acknowledges, sends the three house sellers out into the city. At every start of the city he
// puts back the homes already bought (and their income) before anything else looks at them.
#include "city/house_speaker.h"

namespace tv {

class houses_sentence_buy : public HouseSpeaker {
public:
    Ref<GameObject> house_sale_01;
    Ref<GameObject> house_sale_02;
    Ref<GameObject> house_sale_03;
    Ref<Text> table_purchased_house_1;
    Ref<Text> table_purchased_house_2;
    Ref<Text> table_purchased_house_3;
    bool sentence_buy_house = false;
    /// 1 man, 2 woman.
    int sex_charact = 0;

    void awake() override;
    void start() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void ButtonUnderstand();
    void UpdateInformation();

    static void describe(ComponentSchema<houses_sentence_buy>& s);

private:
    Ref<GameObject>& seller(int n);
    void showSellers(bool on);
};

}  // namespace tv
