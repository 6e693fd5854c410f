#pragma once
// The shipped city (scene 2) in this process with a GL window of its own, set up as the game
// sets it up, for tests and benchmarks that look at the renderer's figures and pixels.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/app_config.h"
#include "app/settings_loader.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/device/settings.h"
#include "platform/device/system_info.h"
#include "platform/device/url_opener.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/scene/component_registry.h"
#include "platform/store/save_store.h"

namespace tvtest {

/// An SDL window with an OpenGL 3.3 core context and no vsync.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool open(int width, int height) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("torvik test", 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (!window) return false;
        gl = SDL_GL_CreateContext(window);
        SDL_GL_SetSwapInterval(0);
        return gl != nullptr;
    }
    void swap() { SDL_GL_SwapWindow(window); }
    ~GlWindow() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

/// An engine in window mode (or headless) with a quiet log and a store in memory.
struct WindowEngine {
    explicit WindowEngine(std::vector<std::filesystem::path> scenes = {}, bool window = true)
        : engine(windowDef(std::move(scenes), window), log, random, *store, input) {
        log.setEcho(false);
    }
    static tv::EngineDef windowDef(std::vector<std::filesystem::path> scenes, bool window = true) {
        tv::EngineDef def;
        def.window = window;
        def.scenes = std::move(scenes);
        return def;
    }
    tv::Log log;
    tv::Random random{1};
    tv::Input input;
    std::unique_ptr<tv::SaveStore> store = tv::SaveStore::open({});
    tv::Engine engine;
};

/// The engine with the services the game gives it and the render system attached to the
/// window's context once the city is loaded; headless, the same game without drawing.
class ShippedCity {
public:
    explicit ShippedCity(bool headless = false) : headless_(headless) {}
    ~ShippedCity() {
        if (render_) render_->detachContext();
        if (run_) run_->engine.quit();
        tv::RenderSettings::reset();
    }
    ShippedCity(const ShippedCity&) = delete;
    ShippedCity& operator=(const ShippedCity&) = delete;

    /// Loads scene 2 with these store entries in place (a save overlay); false with `error` set.
    bool load(const std::filesystem::path& assets, const std::map<std::string, int>& storedInts, int width,
              int height, std::string& error) {
        tv::ComponentRegistry::instance().resetAllShared();
        const auto check = [&assets](const tv::Settings& s) {
            std::string e;
            tv::readAppConfig(s, assets, e);
            return e;
        };
        tv::Log settingsLog;
        settingsLog.setEcho(false);
        tv::SettingsLoadResult loaded = tv::loadSettings(
            {assets / "settings.json", assets / "no-user-settings.json", std::nullopt}, settingsLog, check);
        if (!loaded.settings) {
            error = loaded.error;
            return false;
        }
        settings_ = std::move(*loaded.settings);
        std::optional<tv::AppConfig> config = tv::readAppConfig(settings_, assets, error);
        if (!config) return false;
        run_ = std::make_unique<WindowEngine>(config->scenes, !headless_);
        tv::Engine& engine = run_->engine;
        for (const auto& [key, value] : storedInts) run_->store->SetInt(key, value);
        info_.applicationId = config->applicationId;
        engine.provide(&info_);
        engine.provide(&settings_);
        engine.provide<tv::UrlOpener>(&urls_);
        const tv::SceneLoadResult r = engine.loadScene(2);
        if (!r.ok) {
            error = r.file.empty() ? r.message : r.describe();
            return false;
        }
        if (headless_) return true;
        render_ = engine.system<tv::RenderSystem>();
        if (!render_ || !render_->attachContext(&error)) {
            render_ = nullptr;
            if (error.empty()) error = "no render system";
            return false;
        }
        render_->setViewport(width, height);
        tv::Screen::width = width;
        tv::Screen::height = height;
        return true;
    }

    tv::Engine& engine() { return run_->engine; }
    tv::Scene& scene() { return *run_->engine.scene(); }
    tv::RenderSystem& render() { return *render_; }
    tv::Input& input() { return run_->input; }

private:
    bool headless_ = false;
    tv::Settings settings_;
    tv::SystemInfo info_;
    tv::RecordingUrlOpener urls_;
    std::unique_ptr<WindowEngine> run_;
    tv::RenderSystem* render_ = nullptr;
};

}  // namespace tvtest
