// The shipped city (scene index 2) with 30 traffic cars about the player in downtown.
//   - BM_TrafficDrivers: what the traffic itself costs in a frame at 60 frames per second: the
//     population manager's frame (what is in the way, the counts, stuck cars) and every car's
//     driver for the physics steps that fall in a frame (50 a second: 0.83 a frame), without
//     the vehicle physics the player's car pays too. Goal: at most 0.3 ms.
//   - BM_TrafficFrame/cars:N: one whole headless frame with N traffic cars, for reference.
#include <benchmark/benchmark.h>

#include "city_population.h"
#include "platform/vehicles/population_manager.h"
#include "platform/vehicles/traffic_car.h"

using namespace tvbench;

namespace {

constexpr float kDt = 1.0f / 60;

tv::PopulationManager* startTraffic(BenchEngine& be, int cars) {
    if (!be.engine->loadScene(2).ok) return nullptr;
    tv::Scene& scene = *be.engine->scene();
    auto* manager = scene.findComponent<tv::PopulationManager>();
    GameObject* player = scene.findPath("Player");
    if (!manager || !player) return nullptr;
    // Downtown, between four junctions.
    player->setPosition({1150, kGroundTop + 0.1f, 1150});
    manager->SetTrafficCars(cars);
    manager->trafficRingMin = 20;
    manager->trafficRingMax = 145;
    // Ten seconds of driving first, so the cars are spread over their lanes and junctions.
    for (int i = 0; i < 600; ++i) be.engine->frame(kDt);
    return manager;
}

void BM_TrafficDrivers(benchmark::State& state) {
    BenchEngine be;
    tv::PopulationManager* manager = startTraffic(be, 30);
    if (!manager) {
        state.SkipWithError("the shipped city did not load");
        return;
    }
    double steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        be.engine->frame(kDt);
        std::vector<std::pair<tv::TrafficCar*, tv::VehicleController*>> cars;
        for (tv::TrafficCar* c : manager->trafficCars())
            cars.emplace_back(c, c->gameObject().getComponent<tv::VehicleController>());
        // 50 steps a second over 60 frames: one step in most frames, none in every sixth.
        const int due = int(std::floor((steps + 1) * 50.0 / 60.0) - std::floor(steps * 50.0 / 60.0));
        steps += 1;
        state.ResumeTiming();
        manager->update();
        for (int s = 0; s < due; ++s)
            for (auto& [driver, controller] : cars) driver->driveInput(*controller, 0.02f);
    }
    state.counters["cars"] = static_cast<double>(manager->trafficCars().size());
    state.counters["obstacles"] = static_cast<double>(manager->obstacles().size());
}

void BM_TrafficFrame(benchmark::State& state) {
    BenchEngine be;
    tv::PopulationManager* manager = startTraffic(be, int(state.range(0)));
    if (!manager) {
        state.SkipWithError("the shipped city did not load");
        return;
    }
    for (auto _ : state) be.engine->frame(kDt);
    state.counters["cars"] = static_cast<double>(manager->trafficCars().size());
}

}  // namespace

BENCHMARK(BM_TrafficDrivers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrafficFrame)->ArgName("cars")->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
