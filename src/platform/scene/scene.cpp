/*
 * Runs the life of a scene's objects and components: attaching, waking, starting, the steps of a
 * frame, delayed calls and removal. A component joins the scene's lists when attached, gets awake
 * and onEnable once its object is active, and then waits in starting_ until runStarts calls start;
 * the update steps skip it before that. A destroy call only sets a flag and queues, and endFrame
 * does the teardown and frees the memory. The frame steps walk raw slot indexes and skip empty
 * slots, because the callbacks they make may add or remove entries.
 */
#include "platform/scene/scene.h"

#include <algorithm>
#include <cassert>

#include "platform/base/log.h"
#include "platform/scene/component_registry.h"

namespace tv {

// The log pointer is read from services_, as the parameter has been moved from by then; this
// relies on services_ being declared before routines_.
Scene::Scene(SceneServices services, std::string name)
    : services_(std::move(services)), name_(std::move(name)), routines_(services_.log) {
    assert(services_.log && services_.random && services_.store && services_.input && services_.clock &&
           "Scene: fill log, random, store, input and clock in SceneServices");
}

Scene::~Scene() {
    tearingDown_ = true;
    // Everything ends with the scene: removal steps run, routines stop.
    for (Component* c : components_) {
        // Components that were never woken get no onDestroy. The flag is set first so that a
        // destroy call for the same component from inside the step returns at once.
        if (c->awoken_ && !c->destroyed_) {
            c->destroyed_ = true;
            c->onDestroy();
        }
    }
    // Observers are told after the last onDestroy and before markGone, while references to the
    // components still resolve.
    for (Component* c : components_) {
        for (SceneObserver* o : observers_) o->componentRemoved(*c);
    }
    // References from outside the scene (shared fields) read as null from here on, and so do
    // those the objects hold to each other while they are freed in no particular order.
    for (Component* c : components_) c->markGone();
    for (GameObject* o : order_) o->markGone();
    delayed_.clear();
    runningCalls_.clear();
    for (GameObject* o : order_) delete o;
    // Objects torn down by destroyNow have left order_, so the loop above did not free them; these
    // owning pointers do.
    removed_.clear();
}

Log& Scene::log() const { return *services_.log; }
Random& Scene::random() const { return *services_.random; }
SaveStore& Scene::store() const { return *services_.store; }
Input& Scene::input() const { return *services_.input; }
const FrameClock& Scene::clock() const { return *services_.clock; }

// The scene owns the object through order_, whose sequence is the creation order that the find
// methods rely on. A child takes over its parent's active state here, so components attached to it
// later wake only if the parent is active.
GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto* o = new GameObject(*this, std::move(name));
    order_.push_back(o);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(o);
    }
    return o;
}

// Batches nest and only the outermost end wakes anything: after two beginBatch calls the first
// endBatch lowers batch_ from 2 to 1 and returns, the second reaches 0 and goes through the list.
void Scene::endBatch() {
    assert(batch_ > 0 && "Scene::endBatch without beginBatch");
    if (--batch_ > 0) return;
    // Swapped out first because an awake step may open a new batch, which appends to batchWake_
    // while this loop runs.
    std::vector<Component*> pending;
    pending.swap(batchWake_);
    for (Component* c : pending) {
        // A component can be listed twice, by componentAttached and by activeChanged; awoken_
        // makes the second visit do nothing. Those on inactive objects are passed over and wake
        // later through activeChanged.
        if (!c->awoken_ && !c->destroyed_ && c->object_->activeInHierarchy()) wake(c);
    }
}

// Registers the component before waking it, so that lookups made in its awake step already find
// it. frameSteps_ must be set before this call, as it decides here which step lists take the
// component.
void Scene::componentAttached(Component* c) {
    components_.push_back(c);
    starting_.push_back(c);
    if (c->frameSteps_ & kUpdateStep) updating_.push_back(c);
    if (c->frameSteps_ & kFixedUpdateStep) fixedUpdating_.push_back(c);
    if (c->frameSteps_ & kLateUpdateStep) lateUpdating_.push_back(c);
    for (SceneObserver* o : observers_) o->componentAdded(*c);
    if (batch_ > 0) {
        batchWake_.push_back(c);
        return;
    }
    if (c->object_->activeInHierarchy()) wake(c);
}

// awoken_ is set before awake() so that a nested activation does not run it twice. The conditions
// are tested after it because awake() may disable or destroy the component or switch its object
// off. enabledCalled_ records that onEnable was sent, so that onDisable only follows a matching
// onEnable.
void Scene::wake(Component* c) {
    c->awoken_ = true;
    c->awake();
    if (c->enabled_ && c->object_->activeInHierarchy() && !c->destroyed_) {
        c->enabledCalled_ = true;
        c->onEnable();
        startsWaiting_ = true;
    }
}

// During a batch, switching on only queues the components for endBatch, while switching off takes
// effect at once.
void Scene::activeChanged(GameObject* o, bool nowActive) {
    if (batch_ > 0 && nowActive) {
        for (auto& c : o->components_) batchWake_.push_back(c.get());
    } else if (nowActive) {
        // Indexed, with the size read each round, because awake() or onEnable() may add a
        // component and reallocate the vector.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                wake(c);
            } else if (c->enabled_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->onEnable();
                startsWaiting_ = true;
            }
        }
    } else {
        for (auto& c : o->components_) {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
            // Routines stop here even for a disabled component, since disabling alone
            // (enableChanged) does not stop them. Delayed calls are not cancelled by switching the
            // object off.
            routines_.stopAll(c.get());
        }
    }
    for (SceneObserver* ob : observers_) ob->objectActiveChanged(*o);
}

// Returns early for a component that is not woken or whose object is inactive; wake and
// activeChanged read enabled_ when their turn comes. The comparison with enabledCalled_ means that
// setting the same value again sends nothing.
void Scene::enableChanged(Component* c) {
    if (!c->awoken_ || !c->object_->activeInHierarchy() || c->destroyed_) return;
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->onEnable();
        startsWaiting_ = true;
    } else if (!c->enabled_ && c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
}

void Scene::destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    object->destroyed_ = true;
    pendingObjectRemovals_.push_back(object);
}

// From here on the frame steps skip the component, though it stays in the lists until endFrame,
// where its onDisable and onDestroy run. The flag also keeps it from being queued twice.
void Scene::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    component->destroyed_ = true;
    pendingComponentRemovals_.push_back(component);
}

GameObject* Scene::find(std::string_view name) const {
    for (GameObject* o : order_) {
        if (o->activeInHierarchy_ && o->name_ == name) return o;
    }
    return nullptr;
}

GameObject* Scene::findAny(std::string_view name) const {
    for (GameObject* o : order_) {
        if (o->name_ == name) return o;
    }
    return nullptr;
}

// For "/Garage/Canvas/Button" the leading slash is dropped, "Garage" is matched against the roots
// and findChild gets "Canvas/Button". Roots may share a name, so when one lacks the rest of the
// path the search goes on with the next.
GameObject* Scene::findPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name_ != first) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* found = r->findChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
}

// Untagged objects have no entry in tagged_, so asking for that tag scans the whole object list;
// other tags need one lookup and a walk past inactive holders.
GameObject* Scene::findWithTag(std::string_view tag) const {
    if (tag == kUntagged) {
        for (GameObject* o : order_) {
            if (o->activeInHierarchy_ && o->tag_ == tag) return o;
        }
        return nullptr;
    }
    const auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    for (GameObject* o : it->second) {
        if (o->activeInHierarchy_) return o;
    }
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (tag == kUntagged) {
        for (GameObject* o : order_) {
            if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
        }
        return out;
    }
    const auto it = tagged_.find(tag);
    if (it == tagged_.end()) return out;
    for (GameObject* o : it->second) {
        if (o->activeInHierarchy_) out.push_back(o);
    }
    return out;
}

// Expects tag_ to hold the new value already, with the previous one passed in. A destroyed object
// leaves its old list and joins none.
void Scene::tagChanged(GameObject* o, const std::string& old) {
    untag(o, old);
    if (o->tag_ == kUntagged || o->destroyed_) return;
    // Creation order: the list is sorted by place in the object list, which compaction keeps.
    std::vector<GameObject*>& list = tagged_[o->tag_];
    // With slots 2, 5 and 9 in the list, an object in slot 7 goes in before 9. An old object
    // tagged late thus still comes before younger ones in the tag searches.
    const auto at = std::lower_bound(list.begin(), list.end(), o,
                                     [](const GameObject* a, const GameObject* b) { return a->orderSlot_ < b->orderSlot_; });
    list.insert(at, o);
}

void Scene::untag(GameObject* o, const std::string& tag) {
    if (tag == kUntagged) return;
    const auto it = tagged_.find(tag);
    if (it == tagged_.end()) return;
    std::vector<GameObject*>& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
}

Component* Scene::findComponent(std::string_view typeName) const {
    for (Component* c : components_) {
        if (c->typeName() == typeName) return c;
    }
    return nullptr;
}

void Scene::runStarts() {
    routines_.setClock(clock().time, clock().frameCount);
    // Called before every physics step too, so a pass happens only when something was switched
    // on since the last one; the list also holds thousands of switched-off components.
    if (!startsWaiting_) return;
    // Cleared before the walk so that an onEnable during it sets the flag again; a component
    // switched on behind the current index is then picked up by the next pass.
    startsWaiting_ = false;
    // What a start creates starts here too: a coin made by its spawn point may be touched in
    // the very next physics step, and must know what it is by then.
    for (size_t i = 0; i < starting_.rawSize(); ++i) {
        Component* c = starting_.raw(i);
        if (c && c->awoken_ && !c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) {
            // Marked and taken off the list before start() runs, so nothing that start() triggers
            // can start it again.
            c->started_ = true;
            starting_.remove(c);
            c->start();
        }
    }
    // Compacting may move entries to other slots, so it waits until the walk by index is over.
    starting_.compactIfSparse();
}

void Scene::runFixedUpdates() {
    // The count is taken once, so components attached during the walk are left for the next step;
    // they have not been started yet anyway. The update and late update walks do the same.
    const size_t count = fixedUpdating_.rawSize();
    for (size_t i = 0; i < count; ++i) {
        Component* c = fixedUpdating_.raw(i);
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->fixedUpdate();
    }
}

void Scene::runUpdates() {
    const size_t count = updating_.rawSize();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updating_.raw(i);
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->update();
    }
}

void Scene::runRoutines() { routines_.resumeDue(clock().time, clock().frameCount); }

namespace {
// Heap order: the soonest on top, then the earliest made.
bool laterCall(const Scene::DelayedCall& a, const Scene::DelayedCall& b) {
    // The standard heap functions keep the largest element on top, so the comparison is reversed:
    // true means that a comes after b.
    return a.at != b.at ? a.at > b.at : a.order > b.order;
}
}  // namespace

// The due time counts from the current game time, so the wait stretches while game time is paused.
void Scene::addDelayedCall(Component* owner, double seconds, std::function<void()> call) {
    delayed_.push_back({Ref<Component>(owner), clock().time + seconds, delayedOrder_++, std::move(call)});
    std::push_heap(delayed_.begin(), delayed_.end(), laterCall);
}

void Scene::cancelDelayedCalls(const Component* owner) {
    // Calls already taken out by runDelayedCalls are marked too, which stops those that have not
    // had their turn in this pass. They are not counted, as cancelledDelayed_ covers the heap
    // only.
    for (auto& d : runningCalls_) {
        if (d.owner == owner) d.cancelled = true;
    }
    for (auto& d : delayed_) {
        if (d.owner != owner || d.cancelled) continue;
        d.cancelled = true;
        ++cancelledDelayed_;
    }
    // Cancelled calls wait in the heap until due; sweep them once they are most of it.
    if (cancelledDelayed_ * 2 > delayed_.size()) {
        // With 5 calls in the heap, 2 cancelled ones do not lead here (4 > 5 fails) but 3 do (6 >
        // 5). Erasing breaks the heap order, hence the rebuild.
        delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.cancelled; }),
                       delayed_.end());
        std::make_heap(delayed_.begin(), delayed_.end(), laterCall);
        cancelledDelayed_ = 0;
    }
}

void Scene::runDelayedCalls() {
    // The small margin absorbs rounding: a call made at 0.1 for 0.2 seconds is due at
    // 0.30000000000000004 and still runs when the clock reads 0.3.
    const double now = clock().time + 1e-7;
    if (delayed_.empty() || delayed_.front().at > now) return;
    // Take every due call first: calls made by a call wait for the next frame.
    runningCalls_.clear();
    while (!delayed_.empty() && delayed_.front().at <= now) {
        std::pop_heap(delayed_.begin(), delayed_.end(), laterCall);
        if (delayed_.back().cancelled) {
            --cancelledDelayed_;
        } else {
            runningCalls_.push_back(std::move(delayed_.back()));
        }
        delayed_.pop_back();
    }
    // The heap yields calls by due time, but they run by age: if the older call is due at 2.0 and
    // the younger at 1.9, a frame at 2.0 runs the older first.
    std::sort(runningCalls_.begin(), runningCalls_.end(),
              [](const DelayedCall& a, const DelayedCall& b) { return a.order < b.order; });
    for (size_t i = 0; i < runningCalls_.size(); ++i) {
        DelayedCall& d = runningCalls_[i];
        // Looked up anew for each call, because an earlier call in this pass may have destroyed
        // the owner or cancelled its calls.
        const Component* owner = d.owner.get();
        if (d.cancelled || !owner || owner->destroyed_) continue;
        auto call = std::move(d.call);
        call();
    }
    runningCalls_.clear();
}

void Scene::runLateUpdates() {
    const size_t count = lateUpdating_.rawSize();
    for (size_t i = 0; i < count; ++i) {
        Component* c = lateUpdating_.raw(i);
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->lateUpdate();
    }
}

// Also reaches disabled components, as only waking and the object's active state are tested.
void Scene::runQuit() {
    const size_t count = components_.rawSize();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_.raw(i);
        if (c && c->awoken_ && !c->destroyed_ && c->object_->activeInHierarchy()) c->onApplicationQuit();
    }
}

// Ends a component without freeing it; the caller does that through the object's components_ list
// or the object itself. onDisable comes before onDestroy, and a component that was never woken
// gets neither. References to it resolve until markGone, so the callbacks and observers can still
// use them.
void Scene::destroyComponentNow(Component* c) {
    // Its delayed calls end with it: their owner reference reads null from markGone on.
    routines_.stopAll(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
    if (c->awoken_) c->onDestroy();
    for (SceneObserver* o : observers_) o->componentRemoved(*c);
    c->markGone();
    components_.remove(c);
    starting_.remove(c);
    updating_.remove(c);
    fixedUpdating_.remove(c);
    lateUpdating_.remove(c);
}

// Each recursive call takes the child out of children_ through removeChild, which is what ends the
// loop.
void Scene::destroyNow(GameObject* o) {
    // Children go first so that a parent's removal step still sees a whole subtree.
    while (!o->children_.empty()) destroyNow(o->children_.back());
    for (auto& c : o->components_) {
        c->destroyed_ = true;
        destroyComponentNow(c.get());
    }
    if (o->parent_) {
        o->parent_->removeChild(o);
    } else {
        roots_.remove(o);
    }
    o->parent_ = nullptr;
    if (!o->worldStale_) o->markStale();
    o->destroyed_ = true;
    // Dropped from the queue after markStale, so takeMovedWatched does not meet an object that has
    // been freed.
    if (o->moveQueued_) movedWatched_.erase(std::remove(movedWatched_.begin(), movedWatched_.end(), o), movedWatched_.end());
    untag(o, o->tag_);
    o->markGone();
    order_.remove(o);
    // Ownership passes from order_ to removed_, which keeps the memory alive until endFrame has
    // finished its removals.
    removed_.emplace_back(o);
}

void Scene::endFrame() {
    // Removal steps may remove more; keep going until nothing is pending.
    while (!pendingObjectRemovals_.empty() || !pendingComponentRemovals_.empty()) {
        // Both queues are swapped out because removal steps may append to them. Components go
        // first, so one queued together with its object has left components_ before destroyNow
        // walks that list.
        std::vector<Component*> comps;
        comps.swap(pendingComponentRemovals_);
        for (Component* c : comps) {
            destroyComponentNow(c);
            auto& list = c->object_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<GameObject*> objs;
        objs.swap(pendingObjectRemovals_);
        for (GameObject* o : objs) {
            // Already gone with a removed ancestor?
            if (!order_.contains(o)) continue;
            destroyNow(o);
        }
    }
    // Freed only after the loop, since the contains check above may be handed objects that an
    // earlier removal already tore down.
    removed_.clear();
    order_.compactIfSparse();
    roots_.compactIfSparse();
    components_.compactIfSparse();
    updating_.compactIfSparse();
    fixedUpdating_.compactIfSparse();
    lateUpdating_.compactIfSparse();
}

// Appends to out without clearing it. Each queued object stands for its whole subtree, so a
// watched child that was queued itself and also lies below a queued parent is reported twice.
void Scene::takeMovedWatched(std::vector<GameObject*>& out) {
    std::vector<GameObject*> stack;
    for (GameObject* moved : movedWatched_) {
        moved->moveQueued_ = false;
        stack.push_back(moved);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->watches_ > 0) out.push_back(o);
            for (GameObject* c : o->children_) {
                // Branches with nothing watched below are not entered, which keeps moving a large
                // unwatched subtree cheap.
                if (c->watchedBelow_ > 0) stack.push_back(c);
            }
        }
    }
    movedWatched_.clear();
}

// Must not be called from an observer's own callback: the notifying loops iterate over observers_
// directly, and erasing invalidates their iterators.
void Scene::removeObserver(SceneObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

}  // namespace tv
