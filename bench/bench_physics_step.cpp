// One physics step (PhysicsWorld::fixedStep alone) with its bodies awake:
//   - BM_PhysicsStepAwake: 31 raycast cars driving laps on flat ground and 200 boxes pushed
//     every step, so none of them sleeps; the counter `moving` says how many dynamic bodies
//     moved faster than 0.1 m/s after the last timed step.
//   - BM_PhysicsStepStaticProps/N: the same load beside N static boxes; the goal is a flat line
//     (static props cost nothing per step).
//   - BM_PhysicsStepPedestrians: 200 stand-in pedestrians walking (capsule body and an 11-bone
//     kinematic ragdoll animated every frame) and nothing else.
// The cars and boxes are driven from a step listener, so the time is the step's alone.
#include <benchmark/benchmark.h>

#include "city_population.h"

using namespace tvbench;

namespace {

/// Drives the cars and keeps the boxes sliding inside the timed step.
struct Pusher : tv::PhysicsStepListener {
    std::vector<StandInDriver*> drivers;
    std::vector<tv::Rigidbody*> boxes;
    uint64_t step = 0;
    void prePhysicsStep(float) override {
        for (StandInDriver* d : drivers) d->drive();
        ++step;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Back and forth every second, a different heading for each box.
            const float a = static_cast<float>(i) * 0.7f;
            const float dir = (step / 50 + i) % 2 ? 1.0f : -1.0f;
            const Vec3 v = boxes[i]->velocity();
            boxes[i]->setVelocity({std::cos(a) * 2 * dir, v.y, std::sin(a) * 2 * dir});
        }
    }
};

struct StepWorld {
    BenchEngine be;
    tv::Scene* scene = nullptr;
    Pusher pusher;
    std::vector<GameObject*> cars;

    explicit StepWorld(int props, bool traffic = true, int pedestrians = 0) {
        scene = &be.engine->loadEmptyScene("bench");
        GameObject* ground = scene->createObject("Ground");
        ground->setLocalPosition({1000, kGroundTop - 0.5f, 1000});
        ground->addComponent<tv::BoxCollider>()->size = {2000, 1, 2000};
        GameObject* propRoot = scene->createObject("Props");
        for (int i = 0; i < props; ++i) makeProp(*scene, i, propRoot);
        GameObject* people = scene->createObject("Pedestrians");
        for (int i = 0; i < pedestrians; ++i) makeStreetPedestrian(*scene, i, people);
        if (traffic) {
            for (int i = 0; i < 31; ++i) {
                cars.push_back(makeTrafficCar(*scene, i));
                pusher.drivers.push_back(cars.back()->getComponent<StandInDriver>());
            }
            for (int i = 0; i < 200; ++i) {
                GameObject* b = scene->createObject("Box");
                // Inside the blocks, clear of the lanes and the pavements.
                b->setLocalPosition({roadLine(i % 8) + 40, kGroundTop + 0.5f, kFirstRoad + 30 + float(i / 8) * 3});
                b->addComponent<tv::BoxCollider>()->size = {1, 1, 1};
                pusher.boxes.push_back(b->addComponent<tv::Rigidbody>());
                pusher.boxes.back()->mass = 20;
            }
        }
        be.physics().addStepListener(&pusher);
        // Settled and moving before timing starts.
        for (int i = 0; i < 150; ++i) be.engine->frame(0.02f);
    }
    ~StepWorld() { be.physics().removeStepListener(&pusher); }

    /// Dynamic bodies moving faster than 0.1 m/s (a sleeping body stands still).
    int movingBodies() {
        int n = 0;
        for (tv::Component* c : scene->components()) {
            auto* rb = dynamic_cast<tv::Rigidbody*>(c);
            if (rb && !rb->isKinematic && glm::length(rb->velocity()) > 0.1f) ++n;
        }
        return n;
    }
    void run(benchmark::State& state) {
        tv::PhysicsWorld& physics = be.physics();
        for (auto _ : state) physics.fixedStep(*scene, 0.02f);
        state.counters["moving"] = movingBodies();
        state.counters["driving"] = carsDriving(cars);
        state.counters["objects"] = static_cast<double>(scene->objects().size());
    }
};

void BM_PhysicsStepAwake(benchmark::State& state) {
    StepWorld w(0);
    w.run(state);
    state.SetLabel("31 cars driving + 200 boxes sliding");
}

void BM_PhysicsStepStaticProps(benchmark::State& state) {
    StepWorld w(static_cast<int>(state.range(0)));
    w.run(state);
    state.SetLabel("31 cars + 200 boxes + N static props");
}

void BM_PhysicsStepPedestrians(benchmark::State& state) {
    StepWorld w(0, false, 200);
    // The bones move with the animation between steps, as in a frame.
    std::vector<StandInPedestrian*> walkers = w.scene->findComponents<StandInPedestrian>();
    tv::PhysicsWorld& physics = w.be.physics();
    for (auto _ : state) {
        state.PauseTiming();
        for (StandInPedestrian* p : walkers) {
            p->fixedUpdate();
            p->update();
        }
        state.ResumeTiming();
        physics.fixedStep(*w.scene, 0.02f);
    }
    state.SetLabel("200 pedestrians, 11 kinematic bones each");
}

}  // namespace

BENCHMARK(BM_PhysicsStepAwake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepStaticProps)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepPedestrians)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
