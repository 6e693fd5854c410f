#pragma once
// The frame loop: input, fixed steps, frame updates, routines and delayed calls, late updates,
// drawing, end of frame. The same loop runs in the window and headless with a fixed frame time.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"

namespace tv {

/// Engine systems (physics, rendering, audio) hook into the steps of a frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void sceneLoaded(Scene&) {}
    virtual void sceneUnloading(Scene&) {}
    /// One fixed step of `dt` seconds, after the components' fixed updates; trigger and
    /// collision reports go out from here.
    virtual void fixedStep(Scene&, float dt) {}
    virtual void lateFrame(Scene&) {}
    virtual void draw(Scene&) {}
};

class Engine;

/// Engine systems register a factory once; every Engine makes its own instances.
struct SystemFactory {
    std::string name;
    /// Systems that need a window (rendering) are made only in window mode.
    bool needsWindow = false;
    std::function<std::unique_ptr<EngineSystem>(Engine&)> create;
};
void registerSystem(SystemFactory factory);
const std::vector<SystemFactory>& registeredSystems();

struct EngineDef {
    /// Window mode makes the systems that draw; headless leaves them out.
    bool window = false;
    float fixedStep = 0.02f;       ///< Seconds per physics step. [Limit: > 0]
    float maxDeltaTime = 0.1f;     ///< A longer frame is cut so physics never falls far behind. [s]
    /// Scene files by index: 0 the boot splash, 1 the start menu, 2 the city.
    std::vector<std::filesystem::path> scenes;
};

class Engine {
public:
    Engine(EngineDef def, Log& log, Random& random, SaveStore& store, Input& input);
    ~Engine();

    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    Log& log() { return log_; }
    SaveStore& store() { return store_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Scene* scene() { return scene_.get(); }
    const EngineDef& def() const { return def_; }

    /// Services added here reach every scene loaded afterwards.
    template <class T>
    void provide(T* service) {
        extra_.set(service);
        if (scene_) scene_->services().set(service);
    }
    void addSystem(EngineSystem* system) { systems_.push_back(system); }
    /// A system made from the registered factories, by type.
    template <class T>
    T* system() const {
        for (const auto& s : ownedSystems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }

    /// Loads at once, replacing the current scene; on failure the current scene stays.
    SceneLoadResult loadScene(int index);
    SceneLoadResult loadSceneFile(const std::filesystem::path& file);
    /// An empty scene (tests build their objects in code).
    Scene& loadEmptyScene(std::string name = "empty");
    /// Loads at the end of the current frame.
    void requestSceneLoad(int index) { pendingScene_ = index; }
    int sceneIndex() const { return sceneIndex_; }

    /// Runs one frame of `dt` real seconds (scaled by the clock's time scale).
    void frame(float dt);
    /// Quit steps of every component, then the store is closed.
    void quit();
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// Called at the start of every frame after input (the headless script runs here).
    void setFrameStartHook(std::function<void()> hook) { frameStart_ = std::move(hook); }
    /// Called after the end of frame (the scene has its removals done).
    void setFrameEndHook(std::function<void()> hook) { frameEnd_ = std::move(hook); }

private:
    SceneServices makeServices();
    void replaceScene(std::unique_ptr<Scene> next, int index);
    void fixedSteps();

    EngineDef def_;
    Log& log_;
    Random& random_;
    SaveStore& store_;
    Input& input_;
    FrameClock clock_;
    SceneServices extra_;
    std::unique_ptr<Scene> scene_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    std::function<void()> frameStart_;
    std::function<void()> frameEnd_;
    double fixedAccumulator_ = 0;
    std::optional<int> pendingScene_;
    int sceneIndex_ = -1;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

}  // namespace tv

/// Registers an engine system made for every Engine: TV_REGISTER_SYSTEM(PhysicsSystem, false)
#define TV_REGISTER_SYSTEM(Type, needsWindow)                                                        \
    static const bool tv_system_##Type = [] {                                                        \
        ::tv::registerSystem({#Type, needsWindow, [](::tv::Engine& e) -> std::unique_ptr<::tv::EngineSystem> { \
                                  return std::make_unique<Type>(e);                                  \
                              }});                                                                   \
        return true;                                                                                 \
    }();
