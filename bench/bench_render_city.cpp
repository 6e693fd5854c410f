// Frames of the shipped city (scene 2) at 1280x720 at quality 0 and 1, with the car driven along
// a fixed loop of its streets and the game's own follow camera behind it, on whatever GL the
// display offers (Xvfb gives Mesa's software rasteriser):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench_render_city
// One iteration is one whole frame (update, draw, swap); every run drives the same loop once.
// The second argument adds the population the city is to have, made of stand-ins until the
// city-life work brings its own: 200 walking pedestrians of 11 animated bones, 30 traffic cars
// of 6 parts, 300 spinning coins and 5,000 static props along the pavements.
// Counters: fps, and per frame the draw calls (all passes, the interface included), the share
// of them in the shadow pass and the minimap, the mesh copies and the triangles drawn.
// TORVIK_BENCH_SHOTS=folder writes a picture of every 100th frame there, to see the route.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/render/shipped_city_window.h"
#include "../tests/render/test_city.h"
#include "platform/vehicles/follow_cameras.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_resources.h"
#include "platform/scene/game_object.h"
#include "platform/window/png_writer.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRouteFrames = 1200;  ///< Frames for one loop of the route.

// Street crossings of the shipped city's grid (roads every 120 m from 610 to 1570), in driving
// order: east from the start street, a long northern run, west, south and back.
const std::vector<tv::Vec2> kRoute = {{1090, 1090}, {1450, 1090}, {1450, 1450}, {730, 1450},
                                      {730, 730},   {1090, 730},  {1090, 1090}};
constexpr float kCarHeight = 20.65f;  ///< The car's resting height on the street.

// Streets run every 120 m from 610 to 1570 both ways, 974 m long, centred on 1090.
constexpr float kStreetFirst = 610, kStreetStep = 120, kStreetHalfLength = 487, kStreetMiddle = 1090;
constexpr int kStreets = 9;
constexpr float kGround = 20.0f;

uint32_t gSeed = 7;
float rnd() {
    gSeed = gSeed * 1664525u + 1013904223u;
    return static_cast<float>(gSeed >> 8) / 16777216.0f;
}

/// A place on a street: `along` metres from its middle, `across` metres from its centre line.
struct StreetSpot {
    bool northSouth = true;
    float street = 0;  ///< The street's centre line (x for north-south ones, z for east-west ones).
    float along = 0, across = 0;
    tv::Vec3 position(float height) const {
        const float a = kStreetMiddle + along;
        return northSouth ? tv::Vec3(street + across, height, a) : tv::Vec3(a, height, street + across);
    }
    float yaw(float direction) const { return northSouth ? (direction > 0 ? 0.0f : 180.0f) : (direction > 0 ? 90.0f : 270.0f); }
};

StreetSpot randomSpot(float across) {
    StreetSpot s;
    s.northSouth = rnd() < 0.5f;
    s.street = kStreetFirst + kStreetStep * static_cast<float>(static_cast<int>(rnd() * kStreets) % kStreets);
    s.along = (rnd() * 2 - 1) * kStreetHalfLength;
    s.across = rnd() < 0.5f ? -across : across;
    return s;
}

tv::GameObject* addPart(tv::Scene& scene, tv::GameObject* parent, const char* name, const char* mesh,
                        const std::string& material, tv::Vec3 at, tv::Vec3 scale, bool isStatic = false) {
    return tvtest::addBox(scene, name, at, scale, material, isStatic, parent, mesh);
}

struct Walker {
    tv::GameObject* root;
    StreetSpot spot;
    float direction, speed;
    std::vector<tv::GameObject*> limbs;  ///< Arms and legs, swung as they walk.
};

struct Mover {
    tv::GameObject* root;
    StreetSpot spot;
    float direction, speed;
};

/// Stand-ins for the city's people, traffic, coins and street furniture; moved every frame.
class Population {
public:
    explicit Population(tv::Scene& scene) {
        tv::MaterialLibrary* lib = tv::materialLibrary(scene);
        auto colour = [lib](const std::string& name, tv::Color c) {
            if (lib) lib->get(name).color = c;
            return name;
        };
        const std::string skin = colour("standin_skin", {0.86f, 0.7f, 0.58f, 1});
        const std::string trousers = colour("standin_trousers", {0.2f, 0.22f, 0.3f, 1});
        const std::string tyre = colour("standin_tyre", {0.08f, 0.08f, 0.08f, 1});
        const std::string gold = colour("standin_coin", {1, 0.82f, 0.15f, 1});
        std::vector<std::string> shirts, paints, props;
        for (int i = 0; i < 5; ++i)
            shirts.push_back(colour("standin_shirt_" + std::to_string(i), {0.3f + 0.14f * i, 0.25f, 0.7f - 0.12f * i, 1}));
        for (int i = 0; i < 6; ++i)
            paints.push_back(colour("standin_paint_" + std::to_string(i), {0.9f - 0.13f * i, 0.2f + 0.1f * i, 0.25f, 1}));
        props.push_back(colour("standin_lamp", {0.35f, 0.36f, 0.38f, 1}));
        props.push_back(colour("standin_bench", {0.45f, 0.3f, 0.18f, 1}));
        props.push_back(colour("standin_tree", {0.25f, 0.5f, 0.2f, 1}));

        for (int i = 0; i < 200; ++i) {
            Walker w{scene.createObject("StandinPedestrian"), randomSpot(9.5f), rnd() < 0.5f ? -1.0f : 1.0f,
                     1.1f + rnd() * 0.6f, {}};
            const std::string& shirt = shirts[static_cast<size_t>(i) % shirts.size()];
            addPart(scene, w.root, "Pelvis", "box", trousers, {0, 0.95f, 0}, {0.36f, 0.2f, 0.22f});
            addPart(scene, w.root, "Torso", "box", shirt, {0, 1.3f, 0}, {0.42f, 0.5f, 0.24f});
            addPart(scene, w.root, "Head", "sphere", skin, {0, 1.72f, 0}, {0.24f, 0.26f, 0.24f});
            for (const float side : {-1.0f, 1.0f}) {
                w.limbs.push_back(addPart(scene, w.root, "UpperArm", "capsule", shirt, {side * 0.27f, 1.35f, 0}, {0.1f, 0.16f, 0.1f}));
                w.limbs.push_back(addPart(scene, w.root, "LowerArm", "capsule", skin, {side * 0.27f, 1.05f, 0}, {0.09f, 0.15f, 0.09f}));
                w.limbs.push_back(addPart(scene, w.root, "UpperLeg", "capsule", trousers, {side * 0.1f, 0.7f, 0}, {0.13f, 0.2f, 0.13f}));
                w.limbs.push_back(addPart(scene, w.root, "LowerLeg", "capsule", trousers, {side * 0.1f, 0.3f, 0}, {0.11f, 0.2f, 0.11f}));
            }
            walkers_.push_back(std::move(w));
        }
        for (int i = 0; i < 30; ++i) {
            const float direction = rnd() < 0.5f ? -1.0f : 1.0f;
            StreetSpot spot = randomSpot(3.5f);
            spot.across = 3.5f * direction;  // keep to the right
            Mover m{scene.createObject("StandinTrafficCar"), spot, direction, 9 + rnd() * 5};
            const std::string& paint = paints[static_cast<size_t>(i) % paints.size()];
            addPart(scene, m.root, "Body", "box", paint, {0, 0.55f, 0}, {1.7f, 0.6f, 4.1f});
            addPart(scene, m.root, "Cabin", "box", paint, {0, 1.1f, -0.2f}, {1.5f, 0.5f, 2.1f});
            for (int k = 0; k < 4; ++k) {
                tv::GameObject* wheel = addPart(scene, m.root, "Wheel", "cylinder", tyre,
                                                {k < 2 ? -0.85f : 0.85f, 0.33f, k % 2 ? 1.3f : -1.3f}, {0.66f, 0.12f, 0.66f});
                wheel->setLocalEulerAngles({0, 0, 90});
            }
            traffic_.push_back(m);
        }
        for (int i = 0; i < 300; ++i) {
            const StreetSpot spot = randomSpot(5.5f);
            tv::GameObject* coin = addPart(scene, nullptr, "StandinCoin", "cylinder", gold, spot.position(kGround + 0.8f),
                                           {0.5f, 0.06f, 0.5f});
            coins_.push_back(coin);
        }
        for (int i = 0; i < 5000; ++i) {
            const StreetSpot spot = randomSpot(8.2f + rnd() * 1.5f);
            switch (i % 3) {
                case 0: addPart(scene, nullptr, "StandinLamp", "cylinder", props[0], spot.position(kGround + 2.5f), {0.15f, 2.5f, 0.15f}, true); break;
                case 1: addPart(scene, nullptr, "StandinBench", "box", props[1], spot.position(kGround + 0.25f), {1.6f, 0.5f, 0.5f}, true); break;
                default: addPart(scene, nullptr, "StandinTree", "sphere", props[2], spot.position(kGround + 2.2f), {1.8f, 2.4f, 1.8f}, true); break;
            }
        }
    }

    void step(float dt, float time) {
        auto advance = [dt](StreetSpot& s, float& direction, float speed) {
            s.along += direction * speed * dt;
            if (std::fabs(s.along) > kStreetHalfLength) {
                direction = -direction;
                s.across = -s.across;
            }
        };
        for (Walker& w : walkers_) {
            advance(w.spot, w.direction, w.speed);
            w.root->setPosition(w.spot.position(kGround));
            w.root->setEulerAngles({0, w.spot.yaw(w.direction), 0});
            const float swing = std::sin(time * w.speed * 5) * 30;
            for (size_t k = 0; k < w.limbs.size(); ++k) w.limbs[k]->setLocalEulerAngles({(k % 4 < 2 ? -swing : swing), 0, 0});
        }
        for (Mover& m : traffic_) {
            advance(m.spot, m.direction, m.speed);
            m.root->setPosition(m.spot.position(kGround));
            m.root->setEulerAngles({0, m.spot.yaw(m.direction), 0});
        }
        for (size_t i = 0; i < coins_.size(); ++i) coins_[i]->setEulerAngles({90, time * 120 + static_cast<float>(i) * 13, 0});
    }

private:
    std::vector<Walker> walkers_;
    std::vector<Mover> traffic_;
    std::vector<tv::GameObject*> coins_;
};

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
    std::unique_ptr<Population> population;
    if (state.range(1)) population = std::make_unique<Population>(city.scene());
    float time = 0;
    const char* shots = std::getenv("TORVIK_BENCH_SHOTS");
    auto placeCar = [&](int frame) {
        if (population) population->step(1.0f / 60, time);
        time += 1.0f / 60;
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
    for (int i = 0; i < 30; ++i) {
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
                std::string(shots) + "/q" + std::to_string(quality) + (population ? "_full_" : "_") + std::to_string(frame) + ".png";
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
}

}  // namespace

// Arguments: quality level, population (0 the city as shipped, 1 with the stand-ins). One loop
// of the route per run.
BENCHMARK(shippedCityRoute)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(kRouteFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
