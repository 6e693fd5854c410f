#pragma once
// Which Bullet objects stand for which colliders and bodies. Components announce themselves at
// once; the Bullet side is built lazily by sync(), so a body and the colliders below it that
// appear in one frame become one compound. Internal to the physics folder.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/math.h"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace tv {

class Collider;
class Component;
class ContactReporter;
class GameObject;
class PhysicsStepListener;
class Rigidbody;
class Scene;
struct PhysicsRecord;

class PhysicsStructure {
public:
    /// Exits are sent through `reports`; `listeners` hear of bodies that go away.
    PhysicsStructure(const Vec3& gravity, ContactReporter& reports, const std::vector<PhysicsStepListener*>& listeners);
    ~PhysicsStructure();
    PhysicsStructure(const PhysicsStructure&) = delete;
    PhysicsStructure& operator=(const PhysicsStructure&) = delete;

    /// The Bullet world of the loaded scene; the structure stays empty without one.
    void attach(btDiscreteDynamicsWorld& world, Scene& scene);
    /// Takes everything out of the world and forgets it, without reports.
    void clear();
    bool attached() const { return world_ != nullptr; }

    void colliderAdded(Collider& c);
    void colliderRemoved(Collider& c);
    void bodyAdded(Rigidbody& rb);
    void bodyRemoved(Rigidbody& rb);
    void bodySettingsChanged(Rigidbody& rb);
    /// Applies pending additions of colliders and bodies.
    void sync();

    /// Bounding boxes are refreshed once before the next query or step, not on every change.
    void markAabbsStale() { aabbsStale_ = true; }
    void updateAabbsIfStale();

    const std::vector<std::unique_ptr<PhysicsRecord>>& records() const { return records_; }
    /// Records whose objects may move at any step: bodies in the world and triggers riding on
    /// them. Static geometry is not among them; its objects' moves are watched instead.
    const std::vector<PhysicsRecord*>& movers() const { return movers_; }
    /// The static and trigger records of a watched object; null when it has none.
    const std::vector<PhysicsRecord*>* watchedOn(const GameObject& o) const;
    PhysicsRecord* recordOfBody(const Rigidbody& rb) const;
    /// The record of a static or trigger collider, or of a body.
    const PhysicsRecord* recordOf(const Component& c) const;
    /// The body whose compound holds this collider; null when it is not a part.
    const PhysicsRecord* bodyOfPart(const Collider& c) const;
    const PhysicsRecord* bodyOfObject(const GameObject& o) const;
    bool hasCollider(const Collider* c) const { return colliders_.count(c) != 0; }

private:
    Rigidbody* ownerBody(const Collider& c) const;
    void createBodyRecord(Rigidbody& rb);
    void rebuildBody(PhysicsRecord& r, const Collider* exclude = nullptr);
    void applyBodySettings(PhysicsRecord& r);
    void placeCollider(Collider& c);
    void createColliderRecord(Collider& c, Rigidbody* owner);
    void destroyRecord(PhysicsRecord* r);
    void addRecord(std::unique_ptr<PhysicsRecord> rec);
    void setMover(PhysicsRecord& r, bool on);
    void setWatched(PhysicsRecord& r, bool on);
    void dropRider(PhysicsRecord& r);
    void unplaceCollider(Collider& c);
    void collectColliders(GameObject& o, const GameObject& bodyObject, std::vector<Collider*>& out) const;

    Vec3 gravity_;
    ContactReporter& reports_;
    const std::vector<PhysicsStepListener*>& listeners_;
    btDiscreteDynamicsWorld* world_ = nullptr;
    Scene* scene_ = nullptr;

    std::vector<std::unique_ptr<PhysicsRecord>> records_;
    std::unordered_map<const Component*, PhysicsRecord*> byComponent_;  // bodies, static and trigger colliders
    std::unordered_map<const Collider*, PhysicsRecord*> partOf_;        // colliders inside a body
    std::unordered_map<const GameObject*, PhysicsRecord*> bodyByObject_;
    std::vector<PhysicsRecord*> movers_;
    std::unordered_map<const GameObject*, std::vector<PhysicsRecord*>> watched_;
    // Triggers riding on each body, in the order they were placed.
    std::unordered_map<const Rigidbody*, std::vector<PhysicsRecord*>> riders_;
    std::unordered_set<const Collider*> colliders_;   // enabled colliders
    std::unordered_set<const Rigidbody*> bodies_;     // enabled bodies
    std::vector<Collider*> pendingColliders_;
    std::vector<Rigidbody*> pendingBodies_;
    bool aabbsStale_ = false;
};

}  // namespace tv
