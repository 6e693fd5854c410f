// The whole game's frame: the shipped city (scene 2) loaded as the game loads it, with every
// pedestrian, traffic car, coin and prop it really has (the population manager held at the
// most it makes), the player in the car and driving round the city's streets by its controls.
//   - BM_GameFrameHeadless: one headless Engine::frame at 60 frames a second. Goal: median at
//     most 1.5 ms, 99th percentile under 2.5 ms (counters median_ms, p99_ms, over every frame
//     of the run).
//   - BM_GameFrameWindow/Q: whole window frames (update, draw, swap) at 1280x720 at quality Q,
//     on whatever GL the display offers (Xvfb: Mesa's software rasteriser). Goal: at least 60
//     frames a second at quality 0 and 30 at quality 1.
//       xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_game
// Counters also say what was there: pedestrians, traffic cars, coins, props (breakable ones),
// corners the car passed and the times it was set back on the road after getting stuck; the
// window runs also the draw calls, triangles and mesh copies drawn a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../tests/render/shipped_city_window.h"
#include "city/ai_character_control.h"
#include "city/moneta.h"
#include "city/rigidbody_for_objects_and_destroy.h"
#include "platform/vehicles/population_manager.h"
#include "platform/vehicles/traffic_car.h"
#include "player_drive.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kDt = 1.0f / 60;
constexpr int kWarmFrames = 1800;  ///< 30 s: the population made, the car up to speed.
constexpr int kFrames = 3600;      ///< A minute of driving per run.

struct Game {
    tvtest::ShippedCity city;
    tvbench::PlayerDrive drive;
    tv::GameObject* car = nullptr;
    tv::GameObject* player = nullptr;
    int frames = 0;
    std::string error;

    explicit Game(bool headless) : city(headless) {}

    bool start() {
        if (!city.load(TORVIK_ASSETS, {}, kWidth, kHeight, error)) return false;
        car = city.scene().find("PlayerCar");
        player = city.scene().find("Player");
        auto* manager = city.scene().findComponent<tv::PopulationManager>();
        if (!car || !player || !manager) {
            error = "the shipped city has no PlayerCar, Player or population manager";
            return false;
        }
        manager->SetPedestrians(manager->maxPedestrians);
        manager->SetTrafficCars(manager->maxTrafficCars);
        // The controls are pressed where the game's own input lands: after the frame's input
        // step, before the components' updates. The player walks up to the car's door, gets in
        // as a player does, and once seated the drive begins.
        city.engine().setFrameStartHook([this] { boardOrDrive(); });
        return true;
    }
    void frame() { city.engine().frame(kDt); }
    void boardOrDrive() {
        ++frames;
        tv::Input& input = city.input();
        if (frames == 30) player->setPosition({1036.3f, 20, 1084.4f});  // at the driver's door
        if (frames == 60) input.setKey("GetIn", true);
        if (frames == 66) input.setKey("GetIn", false);
        if (frames == 300) drive.begin(*car, input);
        if (frames > 300) drive.step(*car, kDt);
    }
    void count(benchmark::State& state) {
        tv::Scene& s = city.scene();
        state.counters["pedestrians"] = static_cast<double>(s.findComponents<tv::AICharacterControl>().size());
        state.counters["traffic_cars"] = static_cast<double>(s.findComponents<tv::TrafficCar>().size());
        state.counters["coins"] = static_cast<double>(s.findComponents<tv::moneta>().size());
        state.counters["props"] = static_cast<double>(s.findComponents<tv::Rigidbody_forObjects_and_destroy>().size());
        state.counters["corners"] = drive.corners_passed();
        state.counters["resets"] = drive.resets();
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return v[i];
}

void BM_GameFrameHeadless(benchmark::State& state) {
    Game game(true);
    if (!game.start()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) game.frame();
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        game.city.engine().frame(kDt);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["max_ms"] = percentile(ms, 1.0);
    game.count(state);
}

void BM_GameFrameWindow(benchmark::State& state) {
    tvtest::GlWindow window;
    if (!window.open(kWidth, kHeight)) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    Game game(false);
    if (!game.start()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    const int quality = static_cast<int>(state.range(0));
    for (int i = 0; i < kWarmFrames; ++i) {
        tv::RenderSettings::qualityLevel = quality;
        game.frame();
        // Only the last few warm frames are drawn to the screen's end: the rest waits for
        // nothing but the rasteriser.
        if (i + 60 >= kWarmFrames) window.swap();
    }
    double draws = 0, triangles = 0, copies = 0;
    for (auto _ : state) {
        game.frame();
        const tv::RenderStats& s = game.city.render().stats();
        draws += s.drawCalls;
        triangles += s.triangles;
        copies += s.renderersDrawn;
        // The swap waits for the frame to be finished, so each iteration is a whole frame.
        window.swap();
    }
    const double n = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["draws"] = draws / n;
    state.counters["triangles"] = triangles / n;
    state.counters["copies"] = copies / n;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["quality"] = tv::RenderSettings::qualityLevel;
    game.count(state);
    tv::RenderSettings::reset();
}

}  // namespace

BENCHMARK(BM_GameFrameHeadless)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameWindow)->Arg(0)->Arg(1)->Iterations(kFrames / 3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
