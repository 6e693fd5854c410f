// The people's animation in a headless frame: Engine::frame at 60 frames per second on a scene
// holding only N animated people on the shared rig (pedestrian controller: a quarter each
// walking or running at mixed speeds, idling, talking and drinking, switching every couple of
// seconds so cross-fades keep happening; every fourth one carries a bottle in a bone socket).
// Skinning is on the GPU, so this is the whole per-frame cost on the CPU: state changes, clip
// sampling and blending, the bone palette, the sockets.
//   - BM_AnimatePeople/200: the goal, at most 0.3 ms a frame.
//   - BM_AnimatePeople/0: the same frame with nobody in it, for reference.
// Their drawing is timed in bench_render_people.
#include <benchmark/benchmark.h>

#include "people_crowd.h"

using namespace tvbench;

namespace {

void animatePeople(benchmark::State& state) {
    BenchEngine be;
    tv::Scene& scene = be.engine->loadEmptyScene("people");
    const int n = static_cast<int>(state.range(0));
    const std::vector<tv::Animator*> animators = crowd(scene, n, false);
    be.engine->frame(1.0f / 60);
    for (tv::Animator* a : animators) {
        if (!a->animated()) {
            state.SkipWithError("the people's data did not load");
            return;
        }
    }
    for (auto _ : state) be.engine->frame(1.0f / 60);
    state.counters["people"] = n;
}

}  // namespace

BENCHMARK(animatePeople)->Name("BM_AnimatePeople")->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
