#pragma once
// Base of every game and engine component. The scene calls the steps below in the order of
// one frame: creation, before-first-frame, fixed steps and their trigger and collision reports,
// frame update, routines, late update, and finally quit or removal.
//
// Routines and the active flag: deactivating an object (or an ancestor) stops every routine of
// its components, as the platform we target does; they are not resumed on reactivation, so a
// component that wants them again starts them in onEnable. Disabling only a component stops
// its frame updates but leaves its routines running.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/scene/routine.h"
#include "platform/scene/ref.h"
#include "platform/scene/slot_list.h"

namespace tv {

class GameObject;
class Scene;
class Log;
class Random;
class SaveStore;
class Input;
struct FrameClock;
class Collider;
struct Collision;
struct ComponentClass;

/// Which of the per-frame steps a component class has: the scene lists a component only for
/// the steps its class overrides, so the thousands that have none cost nothing in a frame.
enum FrameStep : uint8_t { kUpdateStep = 1, kFixedUpdateStep = 2, kLateUpdateStep = 4, kAllFrameSteps = 7 };

class Component : public RefTarget {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Scene& scene() const;
    /// Registered class name, or "Component" for unregistered helper classes.
    std::string_view typeName() const;
    const ComponentClass* componentClass() const { return class_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }
    bool hasStarted() const { return started_; }

    // Steps the scene calls; all optional.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onCollisionStay(const Collision& collision) {}
    virtual void onCollisionExit(const Collision& collision) {}
    virtual void onApplicationQuit() {}
    virtual void onDestroy() {}

protected:
    // Services of the scene, for brevity in game code.
    Log& log() const;
    Random& random() const;
    SaveStore& store() const;
    Input& input() const;
    const FrameClock& time() const;
    float deltaTime() const;

    /// Runs the routine at once up to its first wait; it ends with this component.
    RoutineId startRoutine(std::string name, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutine(const std::string& name);
    void stopAllRoutines();
    /// Calls a registered operation of this component after `seconds` of game time.
    void invoke(std::string operation, double seconds);
    void invoke(std::function<void()> call, double seconds);
    void cancelInvokes();
    /// Removes an object or a component at the end of the frame.
    void destroy(GameObject* object);
    void destroy(Component* component);

public:
    /// The frame steps class T overrides (where T or a base between it and Component declares
    /// the step). Known when T is; a component made some other way keeps kAllFrameSteps.
    template <class T>
    static constexpr uint8_t frameStepsOf() {
        using Plain = void (Component::*)();
        return uint8_t((std::is_same_v<decltype(&T::update), Plain> ? 0 : kUpdateStep) |
                       (std::is_same_v<decltype(&T::fixedUpdate), Plain> ? 0 : kFixedUpdateStep) |
                       (std::is_same_v<decltype(&T::lateUpdate), Plain> ? 0 : kLateUpdateStep));
    }
    uint8_t frameSteps() const { return frameSteps_; }
    /// Set by whoever makes the component, before it joins a scene.
    void setFrameSteps(uint8_t steps) { frameSteps_ = steps; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* object_ = nullptr;
    const ComponentClass* class_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable not yet
    bool destroyed_ = false;
    uint8_t frameSteps_ = kAllFrameSteps;
    size_t sceneSlot_ = kNoSlot;  // place in the scene's component list
    // Places in the scene's lists of components waiting to start and of those with each step.
    size_t startSlot_ = kNoSlot, updateSlot_ = kNoSlot, fixedSlot_ = kNoSlot, lateSlot_ = kNoSlot;
};

}  // namespace tv
