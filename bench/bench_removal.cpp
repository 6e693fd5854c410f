// Removing one pedestrian-like object from a scene of 40,000 components: a body with its
// capsule and walker, an 11-bone skeleton under playerRoot with three components per bone, and
// three routines. Only the scene's own work is timed (destroy, then the end of the frame where
// the removal takes effect); no physics or render system observes this scene. A replacement is
// built untimed after each removal so the scene keeps its size. Goal: at most 20 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_scene_services.h"

namespace {

using namespace tv;

using Services = tvbench::SceneServicesForBench;

struct BenchPart : Component {
    float value = 0;
    void update() override { value += 1; }
};
struct BenchBody : BenchPart {};
struct BenchCapsule : BenchPart {};
struct BenchBoneBody : BenchPart {};
struct BenchBoneCollider : BenchPart {};
struct BenchBoneJoint : BenchPart {};

struct BenchWalker : Component {
    int steps = 0;
    Routine walk() {
        for (;;) {
            co_await wait(1.5);
            ++steps;
        }
    }
    Routine look() {
        for (;;) {
            co_await wait(4.0);
            ++steps;
        }
    }
    Routine idle() {
        co_await waitUntil([this] { return steps > 1000000; });
    }
    void awake() override {
        startRoutine("walk", walk());
        startRoutine("look", look());
        startRoutine("idle", idle());
    }
};

constexpr int kBones = 11;
constexpr int kSceneComponents = 40000;

GameObject* buildPedestrian(Scene& scene, int n) {
    GameObject* body = scene.createObject("Pedestrian_" + std::to_string(n));
    body->setLocalPosition(Vec3(n % 100, 0, n / 100));
    body->addComponent<BenchBody>();
    body->addComponent<BenchCapsule>();
    body->addComponent<BenchWalker>();
    GameObject* root = scene.createObject("playerRoot", body);
    GameObject* spine = nullptr;
    for (int b = 0; b < kBones; ++b) {
        // A spine of four bones with limbs hanging off its second bone, roughly a ragdoll.
        GameObject* parent = b < 4 ? (spine ? spine : root) : (b % 2 ? root->children().front() : spine);
        GameObject* bone = scene.createObject("bone" + std::to_string(b), parent);
        bone->setLocalPosition(Vec3(0, 0.2f, 0));
        bone->addComponent<BenchBoneBody>();
        bone->addComponent<BenchBoneCollider>();
        bone->addComponent<BenchBoneJoint>();
        if (b < 4) spine = bone;
    }
    return body;
}

void BM_RemovePedestrianFrom40kComponents(benchmark::State& state) {
    Services services;
    Scene scene(services.make());
    std::vector<GameObject*> pedestrians;
    int next = 0;
    for (int i = 0; i < 200; ++i) pedestrians.push_back(buildPedestrian(scene, next++));
    // Static props fill the scene up to its size.
    for (int i = 0; scene.components().size() < kSceneComponents; ++i) {
        GameObject* prop = scene.createObject("Prop_" + std::to_string(i));
        prop->addComponent<BenchBody>();
        prop->addComponent<BenchCapsule>();
    }
    scene.endFrame();
    size_t victim = 0;
    for (auto _ : state) {
        GameObject* gone = pedestrians[victim];
        const auto t0 = std::chrono::steady_clock::now();
        scene.destroy(gone);
        scene.endFrame();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        pedestrians[victim] = buildPedestrian(scene, next++);
        victim = (victim + 37) % pedestrians.size();
    }
    state.counters["components"] = static_cast<double>(scene.components().size());
}
BENCHMARK(BM_RemovePedestrianFrom40kComponents)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
