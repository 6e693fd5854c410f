// Frames of the shipped city (scene 2) at 1280x720 at quality 0 and 1, with the car driven along
// a fixed loop of its streets and the game's own follow camera behind it, on whatever GL the
// display offers (Xvfb gives Mesa's software rasteriser):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench_render_city
// One iteration is one whole frame (update, draw, swap); every run drives the same loop once.
// The second argument adds the population the city is to have, the stand-ins of
// city_population.h until the city-life work brings its own: 200 walking pedestrians with
// their animated ragdolls, 30 traffic cars driving laps, 300 spinning coins and 5,000 static
// props along the pavements.
// Counters: fps, and per frame the draw calls (all passes, the interface included), the share
// of them in the shadow pass and the minimap, the mesh copies and the triangles drawn.
// TORVIK_BENCH_SHOTS=folder writes a picture of every 100th frame there, to see the route.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/render/shipped_city_window.h"
#include "city_population.h"
#include "player_drive.h"
#include "platform/vehicles/follow_cameras.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/window/png_writer.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRouteFrames = 1200;  ///< Frames for one loop of the route.

const std::vector<tv::Vec2>& kRoute = tvbench::kCityLoop;
constexpr float kCarHeight = 20.65f;  ///< The car's resting height on the street.

struct RoutePoint {
    tv::Vec3 position;
    float yaw = 0;  ///< Degrees, 0 along +Z.
};

RoutePoint routeAt(float share) {
    std::vector<float> lengths;
    float total = 0;
    for (size_t i = 1; i < kRoute.size(); ++i) {
        lengths.push_back(glm::length(kRoute[i] - kRoute[i - 1]));
        total += lengths.back();
    }
    float d = std::fmod(share, 1.0f) * total;
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (d <= lengths[i] || i + 1 == lengths.size()) {
            const tv::Vec2 a = kRoute[i], b = kRoute[i + 1];
            const tv::Vec2 p = a + (b - a) * std::min(1.0f, d / lengths[i]);
            const float yaw = glm::degrees(std::atan2(b.x - a.x, b.y - a.y));
            return {{p.x, kCarHeight, p.y}, yaw};
        }
        d -= lengths[i];
    }
    return {};
}

void shippedCityRoute(benchmark::State& state) {
    tvtest::GlWindow window;
    if (!window.open(kWidth, kHeight)) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    tvtest::ShippedCity city;
    std::string error;
    if (!city.load(TORVIK_ASSETS, {{"player_incar", 1}}, kWidth, kHeight, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    tv::GameObject* car = city.scene().find("PlayerCar");
    if (!car) {
        state.SkipWithError("the shipped city has no PlayerCar");
        return;
    }
    // The route moves the car, not its engine; physics would fight the placement.
    if (auto* body = car->getComponent<tv::Rigidbody>()) body->setKinematic(true);
    const int quality = static_cast<int>(state.range(0));
    const bool populated = state.range(1) != 0;
    // Off, every copy of a mesh gets a call of its own, as before instancing: the reference.
    tv::RenderSettings::instancing = state.range(2) != 0;
    // TORVIK_BENCH_NO_AA=1 leaves out the edge smoothing of quality 1, to see what it costs.
    if (std::getenv("TORVIK_BENCH_NO_AA")) tv::RenderSettings::antialiasing = false;
    if (populated) tvbench::populate(city.scene(), tvbench::Population{});
    const char* shots = std::getenv("TORVIK_BENCH_SHOTS");
    auto placeCar = [car](int frame) {
        const RoutePoint p = routeAt(static_cast<float>(frame) / kRouteFrames);
        car->setPosition(p.position);
        car->setEulerAngles({0, p.yaw, 0});
    };
    // The game's car camera rides behind the car, as while driving.
    tv::GameObject* camera = city.scene().find("Main Camera");
    auto* follow = camera ? camera->getComponent<tv::VehicleFollowCamera>() : nullptr;
    if (!follow) {
        state.SkipWithError("the shipped city's main camera has no VehicleFollowCamera");
        return;
    }
    if (auto* walk = camera->getComponent<tv::PlayerFollowCamera>()) walk->setEnabled(false);
    follow->setEnabled(true);
    // Warm up: the game's start steps, the batches and the first uploads.
    for (int i = 0; i < 60; ++i) {
        placeCar(0);
        tv::RenderSettings::qualityLevel = quality;
        city.engine().frame(1.0f / 60);
        window.swap();
    }
    int frame = 0;
    double draws = 0, shadowDraws = 0, minimapDraws = 0, copies = 0, triangles = 0;
    for (auto _ : state) {
        placeCar(frame);
        city.engine().frame(1.0f / 60);
        const tv::RenderStats& s = city.render().stats();
        draws += s.drawCalls;
        shadowDraws += s.shadowDrawCalls;
        minimapDraws += s.textureDrawCalls;
        copies += s.renderersDrawn;
        triangles += s.triangles;
        if (shots && frame % 100 == 0) {
            state.PauseTiming();
            int w = 0, h = 0;
            const std::vector<uint8_t> px = city.render().readPixels(w, h);
            const std::string file =
                std::string(shots) + "/q" + std::to_string(quality) + (populated ? "_full_" : "_") + std::to_string(frame) + ".png";
            tv::writePng(file, w, h, px, true, nullptr);
            state.ResumeTiming();
        }
        // The swap waits for the frame to be finished, so each iteration is a whole frame.
        window.swap();
        ++frame;
    }
    const double n = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = draws / n;
    state.counters["shadow_draws"] = shadowDraws / n;
    state.counters["minimap_draws"] = minimapDraws / n;
    state.counters["copies"] = copies / n;
    state.counters["triangles"] = triangles / n;
    state.counters["quality"] = tv::RenderSettings::qualityLevel;
    tv::RenderSettings::reset();
}

}  // namespace

// Arguments: quality level, population (0 the city as shipped, 1 with the stand-ins),
// instancing (1 on, 0 off for the reference). One loop of the route per run.
BENCHMARK(shippedCityRoute)
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 0}})
    ->Iterations(kRouteFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
