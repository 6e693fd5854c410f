// Reading world transforms deep in a hierarchy, as animated bones and attached cameras do every
// frame. Compare BM_WorldPositionDepth10 with the same bench built before world transforms were
// cached (they were recomputed from the root on every read).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_scene_services.h"

namespace {

using namespace tv;

using Services = tvbench::SceneServicesForBench;

// A chain root -> ... -> leaf, each link offset, turned and scaled a little like a bone chain.
struct Chain {
    Services services;
    Scene scene{services.make()};
    std::vector<GameObject*> links;
    explicit Chain(int depth) {
        GameObject* parent = nullptr;
        for (int i = 0; i < depth; ++i) {
            GameObject* o = scene.createObject("link" + std::to_string(i), parent);
            o->setLocalPosition(Vec3(0.1f * i, 0.3f, 0.05f));
            o->setLocalEulerAngles(Vec3(3.0f * i, 7.0f, 1.0f));
            o->setLocalScale(Vec3(1.01f));
            links.push_back(o);
            parent = o;
        }
    }
    GameObject* leaf() const { return links.back(); }
};

void BM_WorldPositionDepth10(benchmark::State& state) {
    Chain chain(10);
    GameObject* leaf = chain.leaf();
    for (auto _ : state) {
        benchmark::ClobberMemory();  // read it again each time, as a caller elsewhere would
        benchmark::DoNotOptimize(leaf->position());
    }
}
BENCHMARK(BM_WorldPositionDepth10);

void BM_WorldRotationDepth10(benchmark::State& state) {
    Chain chain(10);
    GameObject* leaf = chain.leaf();
    for (auto _ : state) {
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(leaf->rotation());
    }
}
BENCHMARK(BM_WorldRotationDepth10);

// The worst case for a cache: the root moves before every read, so the whole chain is
// recomputed each time.
void BM_WorldPositionDepth10AfterRootMoved(benchmark::State& state) {
    Chain chain(10);
    GameObject* root = chain.links.front();
    GameObject* leaf = chain.leaf();
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        root->setLocalPosition(Vec3(x, 0, 0));
        benchmark::DoNotOptimize(leaf->position());
    }
}
BENCHMARK(BM_WorldPositionDepth10AfterRootMoved);

// An animated bone: its own local rotation changes, then its world pose is read.
void BM_AnimatedBoneDepth10(benchmark::State& state) {
    Chain chain(10);
    GameObject* leaf = chain.leaf();
    float a = 0;
    for (auto _ : state) {
        a += 0.01f;
        leaf->setLocalEulerAngles(Vec3(a, 0, 0));
        benchmark::DoNotOptimize(leaf->position());
        benchmark::DoNotOptimize(leaf->rotation());
    }
}
BENCHMARK(BM_AnimatedBoneDepth10);

// Writing a world position under a parent, as physics does for every awake body each step.
void BM_SetWorldPositionDepth10(benchmark::State& state) {
    Chain chain(10);
    GameObject* leaf = chain.leaf();
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        leaf->setPosition(Vec3(x, 1, 2));
        benchmark::DoNotOptimize(leaf->localPosition());
    }
}
BENCHMARK(BM_SetWorldPositionDepth10);

}  // namespace

BENCHMARK_MAIN();
