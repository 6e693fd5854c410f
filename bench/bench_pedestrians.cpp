// The city's walkers, headless in the shipped city (scene index 2):
//   - BM_Pedestrians/N: one whole Engine::frame at 60 frames per second with N pedestrians from
//     the city's templates (the shipped ones and more on the pavements): walking the mesh in
//     the crowd, animated, checking for cars, each with its 12-bone ragdoll. The cost of the
//     pedestrians is N=200 minus N=0. Goal: at most 1 ms.
//   - BM_NavMeshBuild: the city's navigation mesh built from its colliders and areas. Goal: 1 s.
//   - BM_NavMeshFromCache: the same start with the cache beside the save. Goal: 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "city/ai_character_control.h"
#include "city/ai_characters_talk.h"
#include "city_population.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_system.h"

using namespace tvbench;

namespace {

// Every pedestrian of the city, the talking pairs' and the population manager's too, removed
// (the manager makes no more; its traffic drives on); then `count` made anew.
void populate(tv::Scene& scene, tv::NavSystem& nav, const std::vector<tv::Template>& looks, int count) {
    if (tv::Component* manager = scene.findComponent("PopulationManager")) manager->setEnabled(false);
    for (tv::AICharacterControl* p : scene.findComponents<tv::AICharacterControl>()) scene.destroy(&p->gameObject());
    std::vector<tv::Vec3> spots;
    for (const tv::Vec3& v : nav.mesh()->triangulationVertices())
        if (nav.mesh()->areaAt(v) == tv::NavArea::Pavement) spots.push_back(v);
    tv::Random r(9);
    for (int i = 0; i < count && !spots.empty(); ++i) {
        const tv::Vec3 at = spots[static_cast<size_t>(r.range(0, static_cast<int>(spots.size()) - 1))];
        scene.instantiate(looks[static_cast<size_t>(i) % looks.size()], at, tv::quatFromEuler({0, float(i * 37 % 360), 0}));
    }
}

void BM_Pedestrians(benchmark::State& state) {
    BenchEngine be;
    tv::NavCacheLocation cache{std::filesystem::temp_directory_path() / ("torvik_bench_" + std::to_string(getpid()) + ".navmesh")};
    be.engine->provide(&cache);
    if (!be.engine->loadScene(2).ok) {
        state.SkipWithError("the shipped city did not load");
        return;
    }
    tv::Scene& scene = *be.engine->scene();
    auto* pairs = scene.findComponent<tv::AICharacters_talk>();
    const std::vector<tv::Template> looks = pairs ? pairs->humansTemplates : std::vector<tv::Template>{};
    auto* nav = be.engine->system<tv::NavSystem>();
    be.engine->frame(1.0f / 60);
    if (looks.empty() || !nav->mesh()) {
        state.SkipWithError("no pedestrian templates or no navigation mesh");
        return;
    }
    populate(scene, *nav, looks, static_cast<int>(state.range(0)));
    // The player's car drives laps through them, so they stop and look.
    if (GameObject* car = scene.findPath("PlayerCar")) {
        auto lap = blockLap(3, 3);
        car->setPosition(glm::mix(lap[0], lap[1], 0.5f) + Vec3(0, 0.6f, 0));
        car->addComponent<StandInDriver>()->corners = lap;
    }
    const float dt = 1.0f / 60;
    for (int i = 0; i < 300; ++i) be.engine->frame(dt);
    for (auto _ : state) be.engine->frame(dt);
    int walking = 0;
    for (tv::AICharacterControl* p : scene.findComponents<tv::AICharacterControl>()) {
        auto* agent = p->agent.get();
        walking += agent && glm::length(agent->velocity()) > 0.2f;
    }
    state.counters["pedestrians"] = static_cast<double>(scene.findComponents<tv::AICharacterControl>().size());
    state.counters["walking"] = walking;
    std::filesystem::remove(cache.file);
}

void navLoad(benchmark::State& state, bool cached) {
    BenchEngine be;
    tv::NavCacheLocation cache{std::filesystem::temp_directory_path() / ("torvik_bench_nav_" + std::to_string(getpid()) + ".navmesh")};
    if (cached) be.engine->provide(&cache);
    if (!be.engine->loadScene(2).ok) {
        state.SkipWithError("the shipped city did not load");
        return;
    }
    auto* nav = be.engine->system<tv::NavSystem>();
    tv::Scene& scene = *be.engine->scene();
    nav->rebuild(scene);  // writes the cache when there is one
    for (auto _ : state) benchmark::DoNotOptimize(nav->rebuild(scene));
    state.counters["polygons"] = nav->mesh() ? nav->mesh()->polygonCount() : 0;
    state.SetLabel(nav->source());
    std::filesystem::remove(cache.file);
}

void BM_NavMeshBuild(benchmark::State& state) { navLoad(state, false); }
void BM_NavMeshFromCache(benchmark::State& state) { navLoad(state, true); }

}  // namespace

BENCHMARK(BM_Pedestrians)->Arg(200)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NavMeshFromCache)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
