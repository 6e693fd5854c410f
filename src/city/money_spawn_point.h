#pragma once
// A place where money lies. It puts out a coin when the city starts and, about two minutes
// after that coin has gone (taken, or never there), a fresh one.
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class MoneySpawnPoint : public Component {
public:
    /// The refill timer runs up to this before the next coin appears. [seconds]
    static constexpr float kRefillAt = 120;

    /// The coin template (carries `moneta` and its trigger volume).
    Template money_pref;
    Ref<GameObject> this_money;
    bool new_spawn = false;
    float new_spawn_timer = 0;

    void start() override;
    void update() override;
    Routine Check_for_new_spawn();

    static void describe(ComponentSchema<MoneySpawnPoint>& s);

private:
    void spawnCoin();
};

}  // namespace tv
