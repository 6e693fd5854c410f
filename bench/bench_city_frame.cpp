// One whole headless frame (Engine::frame at 60 frames per second: inputs, updates, routines,
// physics steps as they fall due, late updates, audio, end of frame) of the shipped city
// (scene index 2) with the population it will have, built from stand-ins (city_population.h):
// 200 pedestrians with their ragdolls, 30 traffic cars, 300 coins, 5,000 static props, and the
// player's car driving laps round a block. Goal: at most 1.5 ms (budget 2.5 ms).
//   - BM_CityFrame/full: the full population.
//   - BM_CityFrame/empty: the shipped city as it loads, for reference.
#include <benchmark/benchmark.h>

#include "city_population.h"

using namespace tvbench;

namespace {

void cityFrame(benchmark::State& state, bool populated) {
    BenchEngine be;
    const tv::SceneLoadResult loaded = be.engine->loadScene(2);
    if (!loaded.ok) {
        state.SkipWithError("the shipped city did not load");
        return;
    }
    tv::Scene& scene = *be.engine->scene();
    Built built;
    if (populated) built = populate(scene, Population{});
    // The player's car laps the block north-east of the garage.
    GameObject* player = scene.findPath("PlayerCar");
    if (player) {
        auto lap = blockLap(4, 4);
        player->setPosition(glm::mix(lap[0], lap[1], 0.5f) + Vec3(0, 0.6f, 0));
        player->setRotation(Quat(1, 0, 0, 0));
        player->addComponent<StandInDriver>()->corners = lap;
        built.cars.push_back(player);
    }
    const float dt = 1.0f / 60;
    for (int i = 0; i < 180; ++i) be.engine->frame(dt);
    for (auto _ : state) be.engine->frame(dt);
    state.counters["objects"] = static_cast<double>(scene.objects().size());
    state.counters["components"] = static_cast<double>(scene.components().size());
    state.counters["driving"] = carsDriving(built.cars);
}

void BM_CityFrame(benchmark::State& state) { cityFrame(state, state.range(0) != 0); }

}  // namespace

BENCHMARK(BM_CityFrame)->ArgName("full")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
