// The routine step of a frame. Sleeping routines should cost nothing per frame whatever their
// number; a resume is compared with resuming a bare C++ coroutine in the same run; starting and
// stopping one routine should not depend on how many others run. Delayed calls (invoke) that are
// not yet due should cost nothing per frame either.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "bare_coroutine.h"
#include "bench_scene_services.h"
#include "platform/scene/scene.h"

namespace {

using namespace tv;

Routine sleeper() {
    for (;;) co_await wait(1e6);
}

Routine everyFrame(int& ticks) {
    for (;;) {
        co_await nextFrame();
        ++ticks;
    }
}

Routine everyZeroWait(int& ticks) {
    for (;;) {
        co_await wait(0);
        ++ticks;
    }
}

// One frame's routine step with N routines that are all asleep for the whole run.
void BM_SleepingRoutinesFrame(benchmark::State& state) {
    RoutineScheduler routines;
    for (int64_t i = 0; i < state.range(0); ++i) routines.start(nullptr, "sleep", sleeper());
    double now = 0;
    uint64_t frame = 0;
    for (auto _ : state) {
        now += 1.0 / 60;
        routines.resumeDue(now, ++frame);
    }
    state.counters["routines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SleepingRoutinesFrame)->Arg(10)->Arg(1000)->Arg(100000);

constexpr int kResumed = 1000;

// Per resume: the frame's routine step with 1,000 routines that each resume every frame, waiting
// for the next frame, or through the timer queue with wait(0), which is due in the next frame;
// the argument, when given, puts that many routines asleep in the same queue.
template <Routine (*Body)(int&)>
void BM_RoutineResume(benchmark::State& state) {
    RoutineScheduler routines;
    int ticks = 0;
    const int64_t sleeping = state.range(0);
    for (int64_t i = 0; i < sleeping; ++i) routines.start(nullptr, "sleep", sleeper());
    for (int i = 0; i < kResumed; ++i) routines.start(nullptr, "tick", Body(ticks));
    double now = 0;
    uint64_t frame = 0;
    for (auto _ : state) {
        now += 1.0 / 60;
        routines.resumeDue(now, ++frame);
    }
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * kResumed);
}
BENCHMARK(BM_RoutineResume<everyFrame>)->Name("BM_RoutineResumeNextFrame")->Arg(0);
BENCHMARK(BM_RoutineResume<everyZeroWait>)->Name("BM_RoutineResumeTimer")->Arg(0);
BENCHMARK(BM_RoutineResume<everyZeroWait>)->Name("BM_RoutineResumeTimerAmongSleepers")->Arg(1000)->Arg(100000);

// The reference: 1,000 bare coroutines resumed in a loop by their handles.

void BM_BareCoroutineResume(benchmark::State& state) {
    int ticks = 0;
    std::vector<std::coroutine_handle<Bare::promise_type>> handles;
    for (int i = 0; i < kResumed; ++i) handles.push_back(bareLoop(ticks).h);
    for (auto _ : state) {
        for (auto h : handles) h.resume();
    }
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * kResumed);
    for (auto h : handles) h.destroy();
}
BENCHMARK(BM_BareCoroutineResume);

// Starting one routine (it runs to its first wait) and stopping it, among N sleeping ones that
// belong to N owners, as in a scene.
void BM_StartStopAmong(benchmark::State& state) {
    RoutineScheduler routines;
    std::vector<std::unique_ptr<Component>> owners;
    for (int64_t i = 0; i < state.range(0); ++i) {
        owners.push_back(std::make_unique<Component>());
        routines.start(owners.back().get(), "sleep", sleeper());
    }
    Component one;
    for (auto _ : state) routines.stop(routines.start(&one, "one", sleeper()));
    state.counters["routines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StartStopAmong)->Arg(10)->Arg(1000)->Arg(100000);

struct Waiting : Component {};

// One frame's delayed-call step with N calls that are all far from due (one per component).
void BM_DelayedCallsWaitingFrame(benchmark::State& state) {
    tvbench::SceneServicesForBench services;
    Scene scene(services.make());
    for (int64_t i = 0; i < state.range(0); ++i) {
        scene.addDelayedCall(scene.createObject("o")->addComponent<Waiting>(), 1e6, [] {});
    }
    for (auto _ : state) {
        services.clock.time += 1.0 / 60;
        scene.runDelayedCalls();
    }
    state.counters["calls"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DelayedCallsWaitingFrame)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
