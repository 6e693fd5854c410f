/*
 * Keeps an object's place in the tree, its active state and its cached world transform in step as
 * they change. Setters write local values and mark the subtree's world values stale; the next read
 * rebuilds them, parents first. Changing the parent touches all of this at once: the child or root
 * lists, the watch counts, the transform and the active state. The scene is told of tag, activity
 * and component changes, and finds watched objects that moved in its list.
 */
#include "platform/scene/game_object.h"

#include <utility>

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/component_registry.h"
#include "platform/scene/scene.h"

namespace tv {

namespace {
uint64_t nextObjectId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), id_(nextObjectId()), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::exchange(tag_, std::move(tag));
    scene_->tagChanged(this, old);
}

// Under an inactive parent only the own flag flips; the scene hears nothing until the parent
// becomes active.
void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    // Parents first on activation, children first on deactivation, as the platform does.
    if (changed && now) scene_->activeChanged(this, true);
    // Children are visited even when nothing changed here; one whose own flag is off stays
    // inactive under an active parent.
    for (GameObject* child : children_) child->refreshActive(now);
    if (changed && !now) scene_->activeChanged(this, false);
}

void GameObject::setParent(GameObject* parent, bool keepWorldTransform) {
    assert(parent != this && "setParent: an object cannot be its own parent");
    if (parent == parent_) return;
    if (parent && parent->isDescendantOf(this)) {
        assert(false && "setParent: the new parent is inside this object; that would make a cycle");
        return;
    }
    // Read before the links change: later reads would go through the new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    // The watches below this object now count for the new ancestors.
    const int watched = watchedBelow_;
    // With 2 watches in this subtree, each old ancestor loses 2 and each new one gains 2, so a
    // shared ancestor ends unchanged.
    for (GameObject* a = parent_; a; a = a->parent_) a->watchedBelow_ -= watched;
    for (GameObject* a = parent; a; a = a->parent_) a->watchedBelow_ += watched;
    if (parent_) {
        parent_->removeChild(this);
    } else {
        scene_->roots_.remove(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        scene_->roots_.push_back(this);
    }
    // Needed even without keepWorldTransform, since the cached world values still belong to the
    // old parent.
    moved();
    if (keepWorldTransform) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // World scale is a product per axis, so division undoes it: 2 under a parent of 4 gives a
        // local 0.5. The floor avoids dividing by a parent scale of 0.
        setLocalScale(worldScale / glm::max(ps, Vec3(1e-6f)));
    }
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::removeChild(GameObject* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Takes the first child with a matching name at each level and does not go back to try a namesake.
// An empty path gives this object, a missing part null.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : cur->children_) {
            if (c->name_ == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

bool GameObject::isDescendantOf(const GameObject* other) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o == other) return true;
    }
    return false;
}

void GameObject::markStale() {
    worldStale_ = true;
    inverseStale_ = true;
    for (GameObject* child : children_) {
        // A stale child can be skipped because refreshing any object refreshes its ancestors
        // first, so nothing below it is fresh.
        if (!child->worldStale_) child->markStale();
    }
}

void GameObject::refreshWorld() const {
    // Translation * rotation * scale, written out: the same values without two full products.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const Mat4 local(Vec4(r[0] * localScale_.x, 0), Vec4(r[1] * localScale_.y, 0), Vec4(r[2] * localScale_.z, 0),
                     Vec4(localPosition_, 1));
    if (parent_) {
        // Climbs to the nearest ancestor with fresh values, then fills in each level on the way
        // back.
        const WorldTransform& p = parent_->world();
        world_.matrix = p.matrix * local;
        world_.rotation = glm::normalize(p.rotation * localRotation_);
        world_.scale = p.scale * localScale_;
    } else {
        world_.matrix = local;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    worldStale_ = false;
}

const Mat4& GameObject::worldToLocal() const {
    // The inverse has its own flag, so reading only world values never pays for a matrix
    // inversion.
    if (inverseStale_) {
        worldToLocal_ = glm::inverse(world().matrix);
        inverseStale_ = false;
    }
    return worldToLocal_;
}

void GameObject::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    moved();
}

void GameObject::setRotation(const Quat& world) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
    moved();
}

void GameObject::watchMoves(bool on) {
    assert((on || watches_ > 0) && "watchMoves(false) without a watch");
    const int n = on ? 1 : -1;
    watches_ += n;
    // Ancestors count the watch too, so moved() on any of them can tell from its own counter that
    // something below is watched.
    for (GameObject* o = this; o; o = o->parent_) o->watchedBelow_ += n;
}

void GameObject::queueMove() {
    if (moveQueued_) return;
    moveQueued_ = true;
    scene_->movedWatched_.push_back(this);
}

Vec3 GameObject::transformPoint(const Vec3& local) const { return Vec3(world().matrix * Vec4(local, 1)); }

Vec3 GameObject::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    // Looked up by the object's dynamic type, and only when the creator has not set the class
    // already.
    if (!raw->class_) raw->class_ = ComponentRegistry::instance().find(std::type_index(typeid(*raw)));
    components_.push_back(std::move(c));
    scene_->componentAttached(raw);
    return raw;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (c->typeName() == typeName) return c.get();
    }
    return nullptr;
}

}  // namespace tv
