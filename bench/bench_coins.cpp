// What the money in the streets costs while the player is elsewhere: one headless frame of a
// small scene holding N coins, each standing at its own spawn point, all far beyond the
// distance at which coins show (the coin template of the city's economy, tests/fixtures/city).
// Against N = 0 the difference is the coins' share of a frame; goal: 300 coins within 20 us.
#include <benchmark/benchmark.h>

#include <memory>

#include "city/money_spawn_point.h"
#include "city/moneta.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"

namespace {

/// Every coin rolls money, so N points hold exactly N coins all the time.
struct MoneyRolls : tv::Random {
    using tv::Random::Random;
    int range(int a, int b) override { return a == 1 && b == 98 ? 50 : tv::Random::range(a, b); }
};

struct CoinCity {
    tv::Log log;
    MoneyRolls random{3};
    tv::Input input;
    std::unique_ptr<tv::SaveStore> store = tv::SaveStore::open({});
    std::unique_ptr<tv::Engine> engine;

    /// Coins that rolled a kind (the others remove themselves).
    static int count(const tv::Scene& scene) {
        int n = 0;
        for (const tv::moneta* c : scene.findComponents<tv::moneta>()) n += c->money_change || c->crystal_change;
        return n;
    }

    explicit CoinCity(int coins) {
        log.setEcho(false);
        engine = std::make_unique<tv::Engine>(tv::EngineDef{}, log, random, *store, input);
        if (!engine->loadSceneFile(std::string(TORVIK_FIXTURES) + "/city/economy.json").ok) return;
        tv::Scene& scene = *engine->scene();
        const tv::Template coin = scene.findPath("Spawn")->getComponent<tv::MoneySpawnPoint>()->money_pref;
        for (int points = 0; points < coins; ++points) {
            tv::GameObject* p = scene.createObject("Point_" + std::to_string(points));
            // A street of coins 2 to 3 km from the camera, 10 m apart.
            p->setPosition({2000.0f + 10.0f * static_cast<float>(points % 100), 1, 2000.0f + 10.0f * static_cast<float>(points / 100)});
            p->addComponent<tv::MoneySpawnPoint>()->money_pref = coin;
        }
        // Past the first looks at the camera, into the steady state.
        for (int i = 0; i < 180; ++i) engine->frame(1.0f / 60);
    }
};

void BM_FarCoins(benchmark::State& state) {
    CoinCity city(static_cast<int>(state.range(0)));
    for (auto _ : state) city.engine->frame(1.0f / 60);
    int shown = 0;
    for (const tv::moneta* c : city.engine->scene()->findComponents<tv::moneta>()) {
        shown += (c->moneymodel && c->moneymodel->activeSelf()) || (c->goldpartmodel && c->goldpartmodel->activeSelf());
    }
    state.counters["coins"] = CoinCity::count(*city.engine->scene());
    state.counters["shown"] = shown;
}

}  // namespace

BENCHMARK(BM_FarCoins)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
