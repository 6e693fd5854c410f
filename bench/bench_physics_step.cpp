// One physics step of a city-like load: the player's car, 30 traffic-like raycast vehicles and
// 200 dynamic boxes on flat ground. Goal: at most 1.5 ms per step.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/store/save_store.h"
#include "platform/vehicles/vehicle_controller.h"

using namespace tv;

namespace {

GameObject* makeCar(Scene& scene, const Vec3& pos) {
    GameObject* car = scene.createObject("Car");
    car->setLocalPosition(pos);
    car->addComponent<Rigidbody>()->mass = 1200;
    auto* shell = car->addComponent<BoxCollider>();
    shell->size = {1.7f, 0.8f, 4.2f};
    shell->center = {0, 0.45f, 0};
    const float xs[] = {0.75f, -0.75f, 0.75f, -0.75f}, zs[] = {1.35f, 1.35f, -1.35f, -1.35f};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = scene.createObject("wheel", car);
        w->setLocalPosition({xs[i], 0, zs[i]});
        auto* wc = w->addComponent<WheelCollider>();
        wc->steer = i < 2;
        wc->motor = i >= 2;
    }
    auto* c = car->addComponent<VehicleController>();
    c->keyboardControl = false;
    return car;
}

void BM_PhysicsStep(benchmark::State& state) {
    Log log;
    log.setEcho(false);
    Random random(1);
    Input input;
    auto store = SaveStore::open({});
    Engine engine(EngineDef{}, log, random, *store, input);
    Scene& scene = engine.loadEmptyScene("bench");
    GameObject* ground = scene.createObject("Ground");
    ground->setLocalPosition({0, 19.5f, 0});
    ground->addComponent<BoxCollider>()->size = {2000, 1, 2000};
    std::vector<VehicleController*> cars;
    cars.push_back(makeCar(scene, {0, 20.7f, 0})->getComponent<VehicleController>());
    for (int i = 0; i < 30; ++i) {
        cars.push_back(makeCar(scene, {float(i % 6) * 12 - 30, 20.7f, float(i / 6) * 40 + 20})->getComponent<VehicleController>());
    }
    for (int i = 0; i < 200; ++i) {
        GameObject* b = scene.createObject("Box");
        b->setLocalPosition({float(i % 20) * 3 - 30, 20.5f + float(i / 100), float(i / 20 % 5) * 3 - 60});
        b->addComponent<BoxCollider>()->size = {1, 1, 1};
        b->addComponent<Rigidbody>()->mass = 20;
    }
    // Traffic drives and turns; everything is settled and moving before timing starts.
    for (size_t i = 0; i < cars.size(); ++i) {
        cars[i]->input.throttle = 0.6f;
        cars[i]->input.steer = (i % 3 == 0) ? 0.3f : 0.0f;
    }
    for (int i = 0; i < 100; ++i) engine.frame(0.02f);
    auto* physics = engine.system<PhysicsWorld>();
    for (auto _ : state) physics->fixedStep(scene, 0.02f);
    state.SetLabel("1 player car + 30 vehicles + 200 boxes");
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
