// Frames of 200 people on the shared rig, all in view at 1280x720 and skinned on the GPU (the
// crowd of people_crowd.h on a plain ground), on whatever GL the display offers (Xvfb gives
// Mesa's software rasteriser):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render_people
//   - BM_DrawPeople/0 and /1: whole frames at quality 0 and 1; goals 60 and 30 fps.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "people_crowd.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"

using namespace tvbench;

namespace {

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

BENCHMARK_MAIN();
