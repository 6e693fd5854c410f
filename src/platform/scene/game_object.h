#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, transform and components.
#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/slot_list.h"

namespace tv {

class Component;
class Scene;

class GameObject : public RefTarget {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& scene() const { return *scene_; }
    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    /// Own flag, and whether this and every ancestor are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs pending creation steps; deactivating stops the routines of the subtree.
    void setActive(bool active);
    /// Marked for removal at the end of the frame.
    bool isDestroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    /// Keeps the world transform by default, as attaching a character to a seat needs.
    void setParent(GameObject* parent, bool keepWorldTransform = true);
    GameObject* root();
    /// Child by a relative path "a/b/c".
    GameObject* findChild(std::string_view path) const;
    /// Path from the scene root, names joined by '/'.
    std::string path() const;
    bool isDescendantOf(const GameObject* other) const;

    // Transform. Local values are relative to the parent; rotations are quaternions inside and
    // Euler degrees at the edges. World values are kept until this object or an ancestor moves,
    // is scaled or changes parent.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        moved();
    }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        moved();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) {
        localRotation_ = quatFromEuler(e);
        moved();
    }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        moved();
    }

    Vec3 position() const { return Vec3(world().matrix[3]); }
    void setPosition(const Vec3& world);
    Quat rotation() const { return world().rotation; }
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
    Vec3 lossyScale() const { return world().scale; }
    Mat4 localToWorld() const { return world().matrix; }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    /// Systems that keep something where an object is without looking at it every frame (the
    /// physics' static geometry) watch it: a transform change of the object or of an ancestor
    /// queues it once in the scene's moved list (Scene::takeMovedWatched). Calls are counted.
    void watchMoves(bool on);

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    /// A component made elsewhere, e.g. by ComponentClass::create() while loading a scene.
    Component* addComponent(std::unique_ptr<Component> component);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    /// By registered class name.
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    struct WorldTransform {
        Mat4 matrix{1};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
    };
    const WorldTransform& world() const {
        if (worldStale_) refreshWorld();
        return world_;
    }
    void refreshWorld() const;
    const Mat4& worldToLocal() const;
    /// After a transform change: the world values of the subtree go stale (a stale object has
    /// only stale descendants, so marking stops at the first stale one), and watchers hear of it.
    void moved() {
        if (!worldStale_) markStale();
        if (watchedBelow_ > 0) queueMove();
    }
    void markStale();
    void queueMove();
    Component* attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    void removeChild(GameObject* child);

    Scene* scene_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable WorldTransform world_;
    mutable Mat4 worldToLocal_{1};
    mutable bool worldStale_ = true;
    mutable bool inverseStale_ = true;  // always stale while world_ is
    std::vector<std::unique_ptr<Component>> components_;
    int watches_ = 0;       // watches on this object
    int watchedBelow_ = 0;  // watches on this object and its descendants
    bool moveQueued_ = false;
    size_t orderSlot_ = kNoSlot;  // places in the scene's lists
    size_t rootSlot_ = kNoSlot;
};

}  // namespace tv

#include "platform/scene/component.h"

namespace tv {

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component subclass");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->setFrameSteps(Component::frameStepsOf<T>());
    return static_cast<T*>(attach(std::move(c)));
}

inline Component* GameObject::addComponent(std::unique_ptr<Component> component) {
    assert(component && component->object_ == nullptr && "addComponent: pass a new, unattached component");
    return attach(std::move(component));
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (GameObject* child : children_) {
        if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace tv
