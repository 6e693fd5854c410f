#include "platform/loop/engine.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/store/save_store.h"

namespace tv {

Engine::Engine(EngineDef def, Log& log, Random& random, SaveStore& store, Input& input)
    : def_(std::move(def)), log_(log), random_(random), store_(store), input_(input) {
    clock_.fixedDeltaTime = def_.fixedStep;
    for (const SystemFactory& f : registeredSystems()) {
        if (f.needsWindow && !def_.window) continue;
        ownedSystems_.push_back(f.create(*this));
        systems_.push_back(ownedSystems_.back().get());
    }
}

namespace {
std::vector<SystemFactory>& systemFactories() {
    static std::vector<SystemFactory> factories;
    return factories;
}
}  // namespace

void registerSystem(SystemFactory factory) { systemFactories().push_back(std::move(factory)); }
const std::vector<SystemFactory>& registeredSystems() { return systemFactories(); }

Engine::~Engine() {
    if (scene_) {
        for (EngineSystem* s : systems_) s->sceneUnloading(*scene_);
        scene_.reset();
    }
    // Systems go after the scene: components may still reach them while being removed.
    systems_.clear();
    ownedSystems_.clear();
}

SceneServices Engine::makeServices() {
    SceneServices s = extra_;
    s.log = &log_;
    s.random = &random_;
    s.store = &store_;
    s.input = &input_;
    s.clock = &clock_;
    s.engine = this;
    return s;
}

void Engine::replaceScene(std::unique_ptr<Scene> next, int index) {
    if (scene_) {
        for (EngineSystem* s : systems_) s->sceneUnloading(*scene_);
        scene_.reset();
    }
    scene_ = std::move(next);
    sceneIndex_ = index;
    fixedAccumulator_ = 0;
    for (EngineSystem* s : systems_) s->sceneLoaded(*scene_);
}

SceneLoadResult Engine::loadScene(int index) {
    if (index < 0 || index >= static_cast<int>(def_.scenes.size())) {
        SceneLoadResult r;
        r.ok = false;
        r.message = "there is no scene with index " + std::to_string(index) + " (the game has " +
                    std::to_string(def_.scenes.size()) + ")";
        return r;
    }
    SceneLoadResult r = loadSceneFile(def_.scenes[static_cast<size_t>(index)]);
    if (r.ok) sceneIndex_ = index;
    return r;
}

SceneLoadResult Engine::loadSceneFile(const std::filesystem::path& file) {
    // Build into a new scene; the running one stays, untouched, if the file is bad.
    auto next = std::make_unique<Scene>(makeServices(), file.stem().string());
    CheckedSceneFile checked = CheckedSceneFile::read(*next, file);
    if (!checked.ok()) return checked.result();
    // Systems must see the scene before its components wake, so hand it over first.
    std::unique_ptr<Scene> previous = std::move(scene_);
    if (previous) {
        for (EngineSystem* s : systems_) s->sceneUnloading(*previous);
    }
    scene_ = std::move(next);
    for (EngineSystem* s : systems_) s->sceneLoaded(*scene_);
    SceneLoadResult r = checked.build(*scene_);
    if (!r.ok) {
        // Only running out of memory or a throwing constructor gets here.
        for (EngineSystem* s : systems_) s->sceneUnloading(*scene_);
        scene_ = std::move(previous);
        if (scene_) {
            for (EngineSystem* s : systems_) s->sceneLoaded(*scene_);
        }
        return r;
    }
    previous.reset();
    sceneIndex_ = -1;
    fixedAccumulator_ = 0;
    return r;
}

Scene& Engine::loadEmptyScene(std::string name) {
    replaceScene(std::make_unique<Scene>(makeServices(), std::move(name)), -1);
    return *scene_;
}

void Engine::fixedSteps() {
    fixedAccumulator_ += clock_.deltaTime;
    // Each step sees the fixed time; the small tolerance keeps 0.02 * 50 steps in one second.
    while (fixedAccumulator_ + 1e-7 >= def_.fixedStep) {
        fixedAccumulator_ -= def_.fixedStep;
        // Nothing hears a fixed step or its contacts before its own start, not even what the
        // step before or this step's fixed updates made.
        scene_->runStarts();
        clock_.inFixedStep = true;
        scene_->runFixedUpdates();
        scene_->runStarts();
        for (EngineSystem* s : systems_) s->fixedStep(*scene_, def_.fixedStep);
        clock_.inFixedStep = false;
    }
}

void Engine::frame(float dt) {
    if (!scene_) return;
    dt = std::clamp(dt, 0.0f, def_.maxDeltaTime);
    clock_.unscaledDeltaTime = dt;
    clock_.deltaTime = dt * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    ++clock_.frameCount;

    input_.beginFrame();
    if (frameStart_) frameStart_();
    Scene& scene = *scene_;
    scene.runStarts();
    fixedSteps();
    scene.runUpdates();
    scene.runRoutines();
    scene.runDelayedCalls();
    scene.runLateUpdates();
    for (EngineSystem* s : systems_) s->lateFrame(scene);
    for (EngineSystem* s : systems_) s->draw(scene);
    scene.endFrame();
    if (pendingScene_) {
        const int index = *pendingScene_;
        pendingScene_.reset();
        SceneLoadResult r = loadScene(index);
        // The loader logs what it refuses; only a bad index is still unsaid.
        if (!r.ok && r.file.empty()) log_.error("scene load failed: " + r.describe());
    }
    if (frameEnd_) frameEnd_();
}

void Engine::quit() {
    if (quitDone_) return;
    quitDone_ = true;
    if (scene_) scene_->runQuit();
    store_.close();
}

}  // namespace tv
