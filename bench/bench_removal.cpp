// Removing one pedestrian-like object from a scene of N components among M pedestrians (goal:
// 40,000 components, 200 pedestrians): a body with its capsule and walker, an 11-bone skeleton
// under playerRoot with three components per bone, and three routines. Only the scene's own
// work is timed (destroy, then the end of the frame where the removal takes effect); no physics
// or render system observes this scene. A replacement is built untimed after each removal so
// the scene keeps its size. Goal: at most 20 us.
//
// BM_RemovePedestrianWithPhysics is the same removal in an engine whose physics world holds
// the pedestrians' bodies (a dynamic body, kinematic bones with sphere colliders) and the props'
// static boxes, so it adds what the engine systems spend when the components leave. The bones
// sit close and overlap each other and their capsule: about 54 broadphase pairs a pedestrian,
// each a compound-against-compound algorithm that Bullet frees when the pair goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_scene_services.h"
#include "platform/loop/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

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

// Stand-ins, or with physics the engine's own bodies and colliders.
template <bool Physics>
GameObject* buildPedestrian(Scene& scene, int n) {
    GameObject* body = scene.createObject("Pedestrian_" + std::to_string(n));
    body->setLocalPosition(Vec3(n % 100, 0.9f, n / 100));
    if constexpr (Physics) {
        body->addComponent<Rigidbody>()->freezeRotation = true;
        body->addComponent<CapsuleCollider>();
    } else {
        body->addComponent<BenchBody>();
        body->addComponent<BenchCapsule>();
    }
    body->addComponent<BenchWalker>();
    GameObject* root = scene.createObject("playerRoot", body);
    GameObject* spine = nullptr;
    for (int b = 0; b < kBones; ++b) {
        // A spine of four bones with limbs hanging off its second bone, roughly a ragdoll.
        GameObject* parent = b < 4 ? (spine ? spine : root) : (b % 2 ? root->children().front() : spine);
        GameObject* bone = scene.createObject("bone" + std::to_string(b), parent);
        bone->setLocalPosition(Vec3(0, 0.2f, 0));
        if constexpr (Physics) {
            bone->addComponent<Rigidbody>()->isKinematic = true;
            bone->addComponent<SphereCollider>()->radius = 0.08f;
        } else {
            bone->addComponent<BenchBoneBody>();
            bone->addComponent<BenchBoneCollider>();
        }
        bone->addComponent<BenchBoneJoint>();
        if (b < 4) spine = bone;
    }
    return body;
}

template <bool Physics>
void fillWithProps(Scene& scene, size_t components) {
    for (int i = 0; scene.components().size() < components; ++i) {
        GameObject* prop = scene.createObject("Prop_" + std::to_string(i));
        prop->setLocalPosition(Vec3(i % 200 * 3.0f, 0.5f, 400 + i / 200 * 3.0f));
        if constexpr (Physics) {
            prop->addComponent<BoxCollider>();
        } else {
            prop->addComponent<BenchBody>();
        }
        prop->addComponent<BenchCapsule>();
    }
}

// Removes pedestrians one at a time, timing destroy and the end of the frame; `settle` runs
// untimed after each replacement is built.
template <bool Physics>
void removePedestrians(benchmark::State& state, Scene& scene, const std::function<void()>& settle) {
    const auto components = static_cast<size_t>(state.range(0));
    const int crowd = static_cast<int>(state.range(1));
    std::vector<GameObject*> pedestrians;
    int next = 0;
    for (int i = 0; i < crowd; ++i) pedestrians.push_back(buildPedestrian<Physics>(scene, next++));
    fillWithProps<Physics>(scene, components);
    settle();
    scene.endFrame();
    size_t victim = 0;
    for (auto _ : state) {
        GameObject* gone = pedestrians[victim];
        const auto t0 = std::chrono::steady_clock::now();
        scene.destroy(gone);
        scene.endFrame();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        pedestrians[victim] = buildPedestrian<Physics>(scene, next++);
        settle();
        victim = (victim + 37) % pedestrians.size();
    }
    state.counters["components"] = static_cast<double>(scene.components().size());
}

void BM_RemovePedestrianSceneOnly(benchmark::State& state) {
    Services services;
    Scene scene(services.make());
    removePedestrians<false>(state, scene, [] {});
}
// Arguments: components in the scene, pedestrians among them.
BENCHMARK(BM_RemovePedestrianSceneOnly)
    ->Args({10000, 200})
    ->Args({40000, 200})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_RemovePedestrianWithPhysics(benchmark::State& state) {
    Services services;
    Engine engine(EngineDef{}, services.log, services.random, *services.store, services.input);
    Scene& scene = engine.loadEmptyScene("removal");
    auto* physics = engine.system<PhysicsWorld>();
    // New bodies join the physics world at its next step.
    removePedestrians<true>(state, scene, [&] { physics->fixedStep(scene, 0.02f); });
}
BENCHMARK(BM_RemovePedestrianWithPhysics)
    ->Args({10000, 200})
    ->Args({40000, 50})
    ->Args({40000, 200})
    ->Args({40000, 800})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
