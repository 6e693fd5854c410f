// Frames of a test city of a few thousand static boxes at 1280x720, quality 0 and 1, on
// whatever GL the display offers (Xvfb gives Mesa's software rasteriser):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench_render
// Reports frames per second and draw calls per frame as counters.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "../tests/render/test_city.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/store/save_store.h"

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool open() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
        if (!window) return false;
        gl = SDL_GL_CreateContext(window);
        SDL_GL_SetSwapInterval(0);
        return gl != nullptr;
    }
    ~Window() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void cityFrames(benchmark::State& state) {
    Window w;
    if (!w.open()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    tv::Log log;
    log.setEcho(false);
    tv::Random random(1);
    tv::Input input;
    auto store = tv::SaveStore::open({});
    tv::EngineDef def;
    def.window = true;
    tv::Engine engine(def, log, random, *store, input);
    tv::Scene& scene = engine.loadEmptyScene("bench");
    tvtest::TestCityDef city;
    city.blocks = static_cast<int>(state.range(1));
    const int boxes = tvtest::buildTestCity(scene, city);
    auto* render = engine.system<tv::RenderSystem>();
    std::string error;
    if (!render->attachContext(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    render->setViewport(1280, 720);
    tv::RenderSettings::qualityLevel = static_cast<int>(state.range(0));
    tv::GameObject* cam = scene.find("Main Camera");
    engine.frame(1.0f / 60);  // batches are built on the first frame
    SDL_GL_SwapWindow(w.window);
    int frame = 0;
    for (auto _ : state) {
        // Drive along a street so culling and shadows see a changing view.
        cam->setPosition({55 + static_cast<float>(frame % 600) * 0.5f, 6, 20});
        engine.frame(1.0f / 60);
        // The swap waits for the frame to be finished, so each iteration is a whole frame.
        SDL_GL_SwapWindow(w.window);
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = render->stats().drawCalls;
    state.counters["batches"] = render->stats().staticBatches;
    state.counters["boxes"] = boxes;
    render->detachContext();
    tv::RenderSettings::reset();
}

}  // namespace

// Arguments: quality level, blocks per side (12 x 12 blocks of 24 boxes is 3456 buildings).
BENCHMARK(cityFrames)->Args({0, 12})->Args({1, 12})->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

BENCHMARK_MAIN();
