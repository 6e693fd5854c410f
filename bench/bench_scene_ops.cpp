// Costs of the scene's own machinery, each beside a reference measured in the same run:
//   - BM_UpdateDispatch/N vs BM_VirtualCall/N: Scene::runUpdates over N components whose
//     update() adds one, against a plain loop of virtual calls over N objects doing the same.
//     The `per_call` counter is seconds per component. Goal: within 3x the virtual call.
//   - BM_RoutineResume/N vs BM_BareCoroutineResume/N: N routines that wait for the next frame,
//     resumed by the scheduler, against N bare C++ coroutines resumed in a loop. `per_resume`
//     is seconds per routine. Goal: within 10x the bare resume.
//   - BM_SleepingRoutines/N: one frame's routine step with N routines all waiting for a long
//     time. Goal: flat in N.
//   - BM_RemovePedestrian: destroying one stand-in pedestrian (13 objects, 37 components, three
//     routines) and ending the frame in a scene of about 40,000 components. Goal: <= 20 us.
#include <benchmark/benchmark.h>

#include <coroutine>

#include "bare_coroutine.h"
#include "city_population.h"

using namespace tvbench;

namespace {

// ---- dispatch ----

// Three classes taken in turn in both, so the compiler cannot guess the target and skip the
// call, and a scene holds many classes anyway.
template <int K>
class Counting : public tv::Component {
public:
    void update() override { count += K; }
    int64_t count = 0;
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void update() = 0;
};
template <int K>
struct PlainCounting : PlainBase {
    void update() override { count += K; }
    int64_t count = 0;
};

void perItem(benchmark::State& state, const char* name, int64_t n) {
    state.counters[name] = benchmark::Counter(static_cast<double>(n),
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UpdateDispatch(benchmark::State& state) {
    BenchEngine be;
    tv::Scene& scene = be.engine->loadEmptyScene("dispatch");
    const int64_t n = state.range(0);
    for (int64_t i = 0; i < n; ++i) {
        GameObject* o = scene.createObject("o");
        if (i % 3 == 0) o->addComponent<Counting<1>>();
        if (i % 3 == 1) o->addComponent<Counting<2>>();
        if (i % 3 == 2) o->addComponent<Counting<3>>();
    }
    scene.runStarts();
    for (auto _ : state) scene.runUpdates();
    perItem(state, "per_call", n);
}

void BM_VirtualCall(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::vector<std::unique_ptr<PlainBase>> owned;
    std::vector<PlainBase*> items;
    for (int64_t i = 0; i < n; ++i) {
        if (i % 3 == 0) owned.push_back(std::make_unique<PlainCounting<1>>());
        if (i % 3 == 1) owned.push_back(std::make_unique<PlainCounting<2>>());
        if (i % 3 == 2) owned.push_back(std::make_unique<PlainCounting<3>>());
        items.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (PlainBase* p : items) p->update();
        benchmark::ClobberMemory();
    }
    perItem(state, "per_call", n);
}

// ---- routines ----

class Looping : public tv::Component {
public:
    void start() override { startRoutine("loop", every(wakeSeconds)); }
    double wakeSeconds = 0;  // 0: every frame
    int64_t count = 0;

private:
    tv::Routine every(double seconds) {
        for (;;) {
            if (seconds > 0) {
                co_await tv::wait(seconds);
            } else {
                co_await tv::nextFrame();
            }
            ++count;
        }
    }
};


void routineFrames(benchmark::State& state, double wakeSeconds) {
    BenchEngine be;
    tv::Scene& scene = be.engine->loadEmptyScene("routines");
    const int64_t n = state.range(0);
    for (int64_t i = 0; i < n; ++i) scene.createObject("o")->addComponent<Looping>()->wakeSeconds = wakeSeconds;
    scene.runStarts();
    double now = 0;
    uint64_t frame = 1;
    for (auto _ : state) {
        now += 1.0 / 60;
        scene.routines().resumeDue(now, ++frame);
    }
}

void BM_RoutineResume(benchmark::State& state) {
    routineFrames(state, 0);
    perItem(state, "per_resume", state.range(0));
}

void BM_BareCoroutineResume(benchmark::State& state) {
    const int64_t n = state.range(0);
    int64_t count = 0;
    std::vector<Bare> coros;
    for (int64_t i = 0; i < n; ++i) coros.push_back(bareLoop(count));
    for (auto _ : state) {
        for (Bare& b : coros) b.h.resume();
        benchmark::DoNotOptimize(count);
    }
    for (Bare& b : coros) b.h.destroy();
    perItem(state, "per_resume", n);
}

void BM_SleepingRoutines(benchmark::State& state) {
    routineFrames(state, 1e9);
    perItem(state, "per_routine", state.range(0));
}

// ---- removal ----

void BM_RemovePedestrian(benchmark::State& state) {
    BenchEngine be;
    tv::Scene& scene = be.engine->loadEmptyScene("removal");
    GameObject* ground = scene.createObject("Ground");
    ground->setLocalPosition({1000, kGroundTop - 0.5f, 1000});
    ground->addComponent<tv::BoxCollider>()->size = {2000, 1, 2000};
    // 200 pedestrians (7,400 components), 5,000 props (15,000) and 7,600 plain objects with
    // three components each (22,800): about 40,000.
    Built built = populate(scene, Population{200, 0, 0, 5000});
    GameObject* filler = scene.createObject("Filler");
    for (int i = 0; i < 7600; ++i) {
        GameObject* o = scene.createObject("f", filler);
        o->addComponent<Counting<1>>();
        o->addComponent<Counting<2>>();
        o->addComponent<Counting<3>>();
    }
    for (int i = 0; i < 10; ++i) be.engine->frame(0.02f);
    GameObject* people = scene.findPath("Pedestrians");
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* ped = makeStreetPedestrian(scene, made++, people);
        scene.runStarts();
        be.physics().syncStructure();
        state.ResumeTiming();
        scene.destroy(ped);
        scene.endFrame();
    }
    state.counters["components"] = static_cast<double>(scene.components().size());
}

}  // namespace

BENCHMARK(BM_UpdateDispatch)->Arg(1000)->Arg(10000);
BENCHMARK(BM_VirtualCall)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BareCoroutineResume)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SleepingRoutines)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RemovePedestrian)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
