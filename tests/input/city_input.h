/*
 * Tests queue SDL events with key and mouse, then call run, which steps the engine at 60 frames a
 * second; nothing queued takes effect until a frame runs. The hook that startCity installs drains
 * the queue into the backend, writes the backend's state into the shared input, and only then lets
 * the pointer and the focus read it. startCity has to come before these helpers, since engine,
 * backend and scene are null until then. The lookups read the live scene, so a test checks the
 * outcome on the game's own objects.
 */
#pragma once
// The shipped city in-process with the window's input path in front of it: SDL key, mouse and
// gamepad events go through SdlInputBackend into Input and through UiPointer and UiFocus to the canvases,
// at the start of every frame, as the window loop does.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_control.h"
#include "platform/device/game_language.h"
#include "platform/device/system_info.h"
#include "platform/input/sdl_input_backend.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_pointer.h"
#include "platform/vehicles/car_entry_sequence.h"
#include "support/engine_services.h"

namespace tvtest {

struct CityInput : ::testing::Test, EngineServices {
    tv::MaterialLibrary materials;
    tv::SystemInfo device;  // English
    tv::GameLanguage language{"en"};
    std::unique_ptr<tv::Engine> engine;
    std::unique_ptr<tv::SdlInputBackend> backend;
    tv::UiPointer pointer;
    tv::UiFocus focus;
    tv::Scene* scene = nullptr;
    // Events queued with no run between them arrive together at the start of one frame.
    std::vector<SDL_Event> pending;

    CityInput() : EngineServices(3) {}
    void SetUp() override { tv::RenderSettings::reset(); }
    // The engine holds a hook that uses the backend, so it is destroyed first.
    void TearDown() override {
        engine.reset();
        backend.reset();
        tv::ComponentRegistry::instance().resetAllShared();
    }

    void startCity(tv::ControlMode mode = tv::ControlMode::touch) {
        backend = std::make_unique<tv::SdlInputBackend>(tv::InputBindings::defaults());
        engine = makeEngine();
        engine->provide(&materials);
        engine->provide(&device);
        engine->provide(&language);
        scene = &engine->loadEmptyScene("city");
        const tv::SceneLoadResult r = tv::loadSceneFile(*scene, std::string(TORVIK_ASSETS) + "/scenes/city.json");
        ASSERT_TRUE(r.ok) << r.describe();
        // Set after the load but before the first frame, so no frame runs in another mode.
        tv::GameControl::manager->controlMode = mode;
        engine->setFrameStartHook([this] {
            SDL_GameControllerUpdate();
            for (const SDL_Event& e : pending) backend->handle(e, 1080, 1);
            pending.clear();
            backend->apply(input);
            pointer.process(*scene, input, 1920, 1080);
            focus.process(pointer.layout(), input);
        });
        run(0.5f);
    }
    void run(float seconds) {
        // The added half rounds to the nearest frame: 0.1 s gives 6 frames and 1/60 s gives 1,
        // while less than half a frame gives none.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) engine->frame(1.0f / 60);
    }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        pending.push_back(e);
    }
    /// Down, held for a few frames, up: a player's tap of the key.
    void tap(SDL_Keycode k) {
        key(k, true);
        run(0.1f);
        key(k, false);
        // One more frame delivers the release, which would otherwise stay queued when tap returns.
        run(1.0f / 60);
    }
    void mouse(bool down, tv::Vec2 window) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(window.x);
        // Callers count y up from the bottom and SDL counts it down from the top, so 100 becomes
        // 980. The height has to match the 1080 the hook passes to the backend.
        e.button.y = static_cast<int>(1080 - window.y);
        pending.push_back(e);
    }

    tv::GameObject* object(const std::string& path) const {
        tv::GameObject* o = scene->findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    tv::Button* button(const std::string& path) const { return object("UI_game/" + path)->getComponent<tv::Button>(); }
    tv::GameObject* player() const { return scene->findWithTag("Player"); }
    tv::GameObject* car() const { return object("PlayerCar"); }
    tv::CarEntrySequence* sequence() const { return player()->getComponent<tv::CarEntrySequence>(); }
    /// Beside the driver's door handle, facing the car.
    void toHandle() {
        player()->setPosition({1036.3f, 20, 1084.4f});
        // The 18 frames let the game react to the new place before a test looks at its buttons.
        run(0.3f);
    }
};

}  // namespace tvtest
