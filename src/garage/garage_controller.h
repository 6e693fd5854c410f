#pragma once
// Owner of the wallet and the player's settings. The wallet counters are shared by the whole
// game for the whole run.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace tv {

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

    /// 1 Russian, 0 English.
    float language_nomber = 0;

    static void resetShared();
    static void describe(ComponentSchema<Garage_controller>& s);
};

}  // namespace tv
