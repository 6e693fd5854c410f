#pragma once
// One loaded scene: owns its objects, runs their components through the steps of a frame and
// gives them the engine's services.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/routine.h"
#include "platform/scene/field_types.h"
#include "platform/scene/game_object.h"
#include "platform/scene/slot_list.h"

namespace tv {

class Log;
class Random;
class SaveStore;
class Input;
class Engine;
class TemplateLibrary;

/// Frame clock as components see it.
struct FrameClock {
    double time = 0;          ///< Game seconds since the application started.
    float deltaTime = 0;      ///< Game seconds of this frame (0 while paused).
    float fixedDeltaTime = 0.02f;
    float unscaledDeltaTime = 0;
    float timeScale = 1;      ///< 0 pauses game time. [Limit: >= 0]
    uint64_t frameCount = 0;
    int targetFrameRate = -1; ///< -1 leaves the pace to the display.
    bool inFixedStep = false;
};

/// The services a scene hands to its components. Core ones are members; engine systems added
/// later (physics, audio, rendering, web, ads) are found by type.
struct SceneServices {
    Log* log = nullptr;
    Random* random = nullptr;
    SaveStore* store = nullptr;
    Input* input = nullptr;
    FrameClock* clock = nullptr;
    Engine* engine = nullptr;
    std::unordered_map<std::type_index, void*> extra;

    template <class T>
    void set(T* service) { extra[std::type_index(typeid(T))] = service; }
    template <class T>
    T* get() const {
        auto it = extra.find(std::type_index(typeid(T)));
        return it == extra.end() ? nullptr : static_cast<T*>(it->second);
    }
};

/// Engine systems (physics, rendering, audio) observe objects and components coming and going.
class SceneObserver {
public:
    virtual ~SceneObserver() = default;
    virtual void componentAdded(Component&) {}
    virtual void componentRemoved(Component&) {}
    virtual void objectActiveChanged(GameObject&) {}
};

class Scene {
public:
    Scene(SceneServices services, std::string name = "scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const SceneServices& services() const { return services_; }
    SceneServices& services() { return services_; }
    Log& log() const;
    Random& random() const;
    SaveStore& store() const;
    Input& input() const;
    const FrameClock& clock() const;
    Engine* engine() const { return services_.engine; }
    RoutineScheduler& routines() { return routines_; }

    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    /// Clones a template with its components; their creation steps run at once when active.
    GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
    GameObject* instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    /// A template of the files loaded into this scene, by name; an empty one when none has it
    /// (for data that names templates as text, resolved at run time).
    Template findTemplate(std::string_view name) const;
    /// Keeps a loaded file's templates findable by name (the loader calls it).
    void addTemplates(std::shared_ptr<const TemplateLibrary> library);
    /// Removal takes effect at the end of the frame.
    void destroy(GameObject* object);
    void destroy(Component* component);

    /// First active object with the name, in creation order (as the platform's find does).
    GameObject* find(std::string_view name) const;
    /// First object with the name, active or not.
    GameObject* findAny(std::string_view name) const;
    /// Object by path from the scene root ("Garage/Canvas/Button"), active or not.
    GameObject* findPath(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// First live component of a class, active or not.
    template <class T>
    T* findComponent() const;
    template <class T>
    std::vector<T*> findComponents() const;
    Component* findComponent(std::string_view typeName) const;

    using ObjectList = SlotList<GameObject, &GameObject::orderSlot_>;
    using RootList = SlotList<GameObject, &GameObject::rootSlot_>;
    using ComponentList = SlotList<Component, &Component::sceneSlot_>;
    const RootList& roots() const { return roots_; }
    /// Every object in creation order (destroyed ones until the end of the frame).
    const ObjectList& objects() const { return order_; }
    /// Every component in creation order.
    const ComponentList& components() const { return components_; }

    // Steps of one frame, called by the engine in this order.
    /// Starts what is waiting, including what those starts create; also before each fixed step.
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void runRoutines();
    void runDelayedCalls();
    void runLateUpdates();
    void endFrame();
    void runQuit();

    // Called by components.
    struct DelayedCall {
        Ref<Component> owner;  // the call ends with its owner
        double at;
        uint64_t order;        // calls due in one frame run in the order they were made
        std::function<void()> call;
        bool cancelled = false;
    };
    void addDelayedCall(Component* owner, double seconds, std::function<void()> call);
    void cancelDelayedCalls(const Component* owner);

    /// Watched objects (GameObject::watchMoves) whose transform changed, directly or through an
    /// ancestor, since the last call; an object may appear more than once.
    void takeMovedWatched(std::vector<GameObject*>& out);

    void addObserver(SceneObserver* o) { observers_.push_back(o); }
    void removeObserver(SceneObserver* o);

    /// Steps that loading defers until every object and field of the file exists.
    void beginBatch() { ++batch_; }
    void endBatch();

private:
    friend class GameObject;
    friend class Component;
    void componentAttached(Component* c);
    void tagChanged(GameObject* o, const std::string& old);
    void untag(GameObject* o, const std::string& tag);
    void wake(Component* c);
    void activeChanged(GameObject* o, bool nowActive);
    void enableChanged(Component* c);
    void destroyNow(GameObject* o);
    void destroyComponentNow(Component* c);

    SceneServices services_;
    std::string name_;
    RoutineScheduler routines_;
    ObjectList order_;  // owns the objects, roots and children alike
    RootList roots_;
    std::vector<GameObject*> movedWatched_;  // queued by GameObject::queueMove
    ComponentList components_;
    // Tagged objects by tag, each list in creation order ("Untagged" is not kept: it is
    // nearly everything and nobody looks for it).
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagged_;
    // The frame steps walk only the components they concern, each list in creation order.
    SlotList<Component, &Component::startSlot_> starting_;  // not started yet
    bool startsWaiting_ = true;  // something was switched on since the last pass over starting_
    SlotList<Component, &Component::updateSlot_> updating_;
    SlotList<Component, &Component::fixedSlot_> fixedUpdating_;
    SlotList<Component, &Component::lateSlot_> lateUpdating_;
    std::vector<std::unique_ptr<GameObject>> removed_;  // freed at the end of the frame
    std::vector<GameObject*> pendingObjectRemovals_;
    std::vector<Component*> pendingComponentRemovals_;
    std::vector<DelayedCall> delayed_;      // a heap, soonest first
    std::vector<DelayedCall> runningCalls_;  // the due ones while they run
    uint64_t delayedOrder_ = 0;
    size_t cancelledDelayed_ = 0;           // cancelled ones still in the heap
    std::vector<SceneObserver*> observers_;
    std::vector<Component*> batchWake_;
    int batch_ = 0;
    bool tearingDown_ = false;
    std::vector<std::shared_ptr<const TemplateLibrary>> templateLibraries_;
};

template <class T>
T* Scene::findComponent() const {
    for (Component* c : components_) {
        if (c->isDestroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::findComponents() const {
    std::vector<T*> out;
    for (Component* c : components_) {
        if (c->isDestroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

}  // namespace tv
