// The people's animation in a headless frame: Engine::frame at 60 frames per second on a scene
// holding only N animated people on the shared rig (pedestrian controller: a quarter each
// walking or running at mixed speeds, idling, talking and drinking, switching every couple of
// seconds so cross-fades keep happening; every fourth one carries a bottle in a bone socket).
// Skinning is on the GPU, so this is the whole per-frame cost on the CPU: state changes, clip
// sampling and blending, the bone palette, the sockets.
//   - BM_AnimatePeople/200: the goal, at most 0.3 ms a frame.
//   - BM_AnimatePeople/0: the same frame with nobody in it, for reference.
#include <benchmark/benchmark.h>

#include "city_population.h"
#include "platform/anim/animator.h"
#include "platform/anim/bone_socket.h"

using namespace tvbench;

namespace {

// Switches one person between doings now and then, as the pedestrians' minds will.
class Restless : public tv::Component {
public:
    int kind = 0;
    float period = 2;
    void update() override {
        t_ += deltaTime();
        if (t_ < period) return;
        t_ = 0;
        kind = (kind + 1) % 4;
        auto* a = gameObject().getComponent<tv::Animator>();
        a->setBool("Walk", kind == 0);
        a->setBool("Talk", kind == 2);
        a->setBool("Drink", kind == 3);
    }

private:
    float t_ = 0;
};

void animatePeople(benchmark::State& state) {
    BenchEngine be;
    tv::Scene& scene = be.engine->loadEmptyScene("people");
    const int n = static_cast<int>(state.range(0));
    std::vector<tv::Animator*> animators;
    for (int i = 0; i < n; ++i) {
        GameObject* p = scene.createObject("Person");
        p->setPosition({static_cast<float>(i % 20) * 2, 0, static_cast<float>(i / 20) * 2});
        auto* a = p->addComponent<tv::Animator>();
        a->controller = "pedestrian";
        a->setFloat("Forward", hash01(i, 3));
        auto* r = p->addComponent<Restless>();
        r->kind = i % 4;
        r->period = 1.5f + hash01(i, 7);
        a->setBool("Walk", r->kind == 0);
        a->setBool("Talk", r->kind == 2);
        a->setBool("Drink", r->kind == 3);
        if (i % 4 == 0) scene.createObject("Bottle", p)->addComponent<tv::BoneSocket>()->bone = "hand_r";
        animators.push_back(a);
    }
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
