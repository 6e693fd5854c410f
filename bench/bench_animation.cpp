// The people's animation in a headless frame: Engine::frame at 60 frames per second on a scene
// holding only N animated people on the shared rig (pedestrian controller: a quarter each
// walking or running at mixed speeds, idling, talking and drinking, switching every couple of
// seconds so cross-fades keep happening; every fourth one carries a bottle in a bone socket).
// Skinning is on the GPU, so this is the whole per-frame cost on the CPU: state changes, clip
// sampling and blending, the bone palette, the sockets.
//   - BM_AnimatePeople/200: the goal, at most 0.3 ms a frame.
//   - BM_AnimatePeople/0: the same frame with nobody in it, for reference.
// And the drawing of 200 of them, all in view at 1280x720, skinned on the GPU (needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_animation):
//   - BM_DrawPeople/0 and /1: whole frames at quality 0 and 1; goals 60 and 30 fps.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "city_population.h"
#include "platform/anim/animator.h"
#include "platform/anim/bone_socket.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"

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

const char* const kBodies[] = {"man", "woman", "ped_man_slim", "ped_man_heavy", "ped_man_tall", "ped_man_old",
                               "ped_woman_dress", "ped_woman_sport", "ped_woman_heavy", "ped_teen"};

// N people in rows of 20, 1.5 m apart, each busy with something; bodies when `drawn`.
std::vector<tv::Animator*> crowd(tv::Scene& scene, int n, bool drawn) {
    std::vector<tv::Animator*> animators;
    for (int i = 0; i < n; ++i) {
        GameObject* p = scene.createObject("Person");
        p->setPosition({static_cast<float>(i % 20) * 1.5f, 0, static_cast<float>(i / 20) * 1.5f});
        p->setRotation(tv::quatFromEuler({0, 180 + 40 * (hash01(i, 5) - 0.5f), 0}));
        if (drawn) p->addComponent<tv::SkinnedMeshRenderer>()->body = kBodies[i % std::size(kBodies)];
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
    return animators;
}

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

void drawPeople(benchmark::State& state) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        state.SkipWithError("no GL 3.3 context");
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return;
    }
    SDL_GL_SetSwapInterval(0);
    {
        BenchEngine be(true);
        tv::Scene& scene = be.engine->loadEmptyScene("people");
        GameObject* ground = scene.createObject("Ground");
        ground->setPosition({15, -0.05f, 10});
        ground->setLocalScale({80, 0.1f, 80});
        renderer(ground, "box", "default");
        crowd(scene, 200, true);
        GameObject* cam = scene.createObject("Main Camera");
        cam->setPosition({14.25f, 9, -9});
        cam->setRotation(tv::quatFromEuler({32, 0, 0}));
        cam->addComponent<tv::Camera>();
        auto* render = be.engine->system<tv::RenderSystem>();
        std::string error;
        if (!render->attachContext(&error)) {
            state.SkipWithError(error.c_str());
        } else {
            render->setViewport(1280, 720);
            tv::RenderSettings::qualityLevel = static_cast<int>(state.range(0));
            be.engine->frame(1.0f / 60);
            SDL_GL_SwapWindow(window);
            for (auto _ : state) {
                be.engine->frame(1.0f / 60);
                SDL_GL_SwapWindow(window);  // waits for the frame to be finished
            }
            state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
            state.counters["people_drawn"] = render->stats().renderersDrawn;
            state.counters["triangles"] = render->stats().triangles;
            render->detachContext();
            tv::RenderSettings::reset();
        }
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace

BENCHMARK(drawPeople)->Name("BM_DrawPeople")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(animatePeople)->Name("BM_AnimatePeople")->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
