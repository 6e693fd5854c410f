#include "garage/garage_controller.h"

namespace tv {

void Garage_controller::resetShared() {
    moneys = 0;
    gold_parts = 0;
    secretpack = 0;
    secretpack_maxcount = 20;
    game_quality = 1;
    add_money_forPurchaseHouse1 = add_money_forPurchaseHouse2 = add_money_forPurchaseHouse3 = false;
}

void Garage_controller::describe(ComponentSchema<Garage_controller>& s) {
    s.field("language_nomber", &Garage_controller::language_nomber)
        .shared("moneys", &moneys)
        .shared("gold_parts", &gold_parts)
        .shared("secretpack", &secretpack)
        .shared("secretpack_maxcount", &secretpack_maxcount)
        .shared("game_quality", &game_quality)
        .shared("add_money_forPurchaseHouse1", &add_money_forPurchaseHouse1)
        .shared("add_money_forPurchaseHouse2", &add_money_forPurchaseHouse2)
        .shared("add_money_forPurchaseHouse3", &add_money_forPurchaseHouse3);
}

TV_REGISTER_COMPONENT(Garage_controller)

}  // namespace tv
