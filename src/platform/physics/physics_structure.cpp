/*
 * Keeps the Bullet world in step with the scene's colliders and bodies. Additions are registered
 * and queued until sync() places them, bodies first; a collider then gets a record of its own or
 * becomes a part of the nearest body's compound. Removals act at once and send contact exits while
 * the records can still be looked up. The maps hold plain pointers to the records, so an entry
 * must go whenever its record does. attach() has to come first, because additions without a world
 * are ignored.
 */
#include "platform/physics/physics_structure.h"

#include <algorithm>
#include <string>

#include "platform/base/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_reporter.h"
#include "platform/physics/physics_record.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

namespace tv {

PhysicsStructure::PhysicsStructure(const Vec3& gravity, ContactReporter& reports,
                                   const std::vector<PhysicsStepListener*>& listeners)
    : gravity_(gravity), reports_(reports), listeners_(listeners) {}

PhysicsStructure::~PhysicsStructure() = default;

void PhysicsStructure::attach(btDiscreteDynamicsWorld& world, Scene& scene) {
    world_ = &world;
    scene_ = &scene;
}

// Takes everything out of the Bullet world before the records that own the objects are destroyed.
// No contact exits are sent from here.
void PhysicsStructure::clear() {
    for (auto& r : records_) {
        if (r->watched) r->object->watchMoves(false);
        if (!r->bt) continue;
        if (btRigidBody* b = r->body()) {
            // Dormant bodies are not in the world and must not be removed from it.
            if (b->isInWorld()) world_->removeRigidBody(b);
        } else {
            world_->removeCollisionObject(r->bt.get());
        }
    }
    records_.clear();
    movers_.clear();
    watched_.clear();
    riders_.clear();
    byComponent_.clear();
    partOf_.clear();
    bodyByObject_.clear();
    colliders_.clear();
    bodies_.clear();
    pendingColliders_.clear();
    pendingBodies_.clear();
    world_ = nullptr;
    scene_ = nullptr;
}

void PhysicsStructure::updateAabbsIfStale() {
    // Changes merely mark the boxes stale, so many changes in a row cost one update here.
    if (!aabbsStale_ || !world_) return;
    world_->updateAabbs();
    aabbsStale_ = false;
}

const PhysicsRecord* PhysicsStructure::recordOf(const Component& c) const {
    auto it = byComponent_.find(&c);
    return it == byComponent_.end() ? nullptr : it->second;
}

const PhysicsRecord* PhysicsStructure::bodyOfPart(const Collider& c) const {
    auto it = partOf_.find(&c);
    return it == partOf_.end() ? nullptr : it->second;
}

const PhysicsRecord* PhysicsStructure::bodyOfObject(const GameObject& o) const {
    auto it = bodyByObject_.find(&o);
    return it == bodyByObject_.end() ? nullptr : it->second;
}

const std::vector<PhysicsRecord*>* PhysicsStructure::watchedOn(const GameObject& o) const {
    auto it = watched_.find(&o);
    return it == watched_.end() ? nullptr : &it->second;
}

void PhysicsStructure::addRecord(std::unique_ptr<PhysicsRecord> rec) {
    // The slot must stay equal to the record's index, since destroyRecord() finds the entry by it.
    rec->slot = records_.size();
    records_.push_back(std::move(rec));
}

void PhysicsStructure::setMover(PhysicsRecord& r, bool on) {
    const bool is = r.moverSlot != PhysicsRecord::kNoSlot;
    if (on == is) return;
    if (on) {
        r.moverSlot = movers_.size();
        movers_.push_back(&r);
        return;
    }
    // Order does not matter; swap with the last.
    PhysicsRecord* last = movers_.back();
    // With movers A, B, C, taking out A moves C to index 0 and shortens the list to C, B.
    movers_[r.moverSlot] = last;
    last->moverSlot = r.moverSlot;
    movers_.pop_back();
    // Cleared last, because when r is itself the last entry its slot has just been written again
    // above.
    r.moverSlot = PhysicsRecord::kNoSlot;
}

void PhysicsStructure::setWatched(PhysicsRecord& r, bool on) {
    if (on == r.watched) return;
    r.watched = on;
    r.object->watchMoves(on);
    if (on) {
        watched_[r.object].push_back(&r);
        return;
    }
    auto it = watched_.find(r.object);
    if (it == watched_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &r), list.end());
    if (list.empty()) watched_.erase(it);
}

PhysicsRecord* PhysicsStructure::recordOfBody(const Rigidbody& rb) const {
    auto it = byComponent_.find(&rb);
    return it == byComponent_.end() ? nullptr : it->second;
}

// Walks from the collider's own object up to the root, so the nearest body wins. Rigidbodies that
// are not registered are passed over, which lets colliders fall to an outer body while an inner
// one is being removed.
Rigidbody* PhysicsStructure::ownerBody(const Collider& c) const {
    for (GameObject* o = &c.gameObject(); o; o = o->parent()) {
        for (const auto& comp : o->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && bodies_.count(rb)) return rb;
        }
    }
    return nullptr;
}

void PhysicsStructure::colliderAdded(Collider& c) {
    // Colliders of another scene and repeated calls are ignored, so a collider is queued once per
    // registration.
    if (!world_ || &c.scene() != scene_ || colliders_.count(&c)) return;
    colliders_.insert(&c);
    pendingColliders_.push_back(&c);
}

void PhysicsStructure::colliderRemoved(Collider& c) {
    if (!colliders_.count(&c)) return;
    pendingColliders_.erase(std::remove(pendingColliders_.begin(), pendingColliders_.end(), &c), pendingColliders_.end());
    // Comes before the erase below: rebuildBody() still finds c among the registered colliders and
    // has to be told to leave it out.
    unplaceCollider(c);
    colliders_.erase(&c);
}

void PhysicsStructure::bodyAdded(Rigidbody& rb) {
    if (!world_ || &rb.scene() != scene_ || bodies_.count(&rb)) return;
    bodies_.insert(&rb);
    pendingBodies_.push_back(&rb);
}

void PhysicsStructure::bodyRemoved(Rigidbody& rb) {
    if (!bodies_.count(&rb)) return;
    pendingBodies_.erase(std::remove(pendingBodies_.begin(), pendingBodies_.end(), &rb), pendingBodies_.end());
    PhysicsRecord* r = recordOfBody(rb);
    // From here on ownerBody() and collectColliders() no longer see this body, so its colliders
    // cannot be given back to it.
    bodies_.erase(&rb);
    // A body that was still waiting for sync() has no record, and so nothing to undo.
    if (!r) return;
    // Runs over a copy, so a listener may unregister during its call. The record still exists
    // while the listeners look at the body.
    for (PhysicsStepListener* l : std::vector<PhysicsStepListener*>(listeners_)) l->bodyRemoving(rb);
    // Parts and riding triggers leave with the body and are placed again (static, or on an outer body).
    std::vector<Collider*> affected = r->parts;
    // Copied first, because unplacing a rider removes it from the very list being read.
    std::vector<Collider*> riders;
    if (auto it = riders_.find(&rb); it != riders_.end()) {
        for (PhysicsRecord* rider : it->second) riders.push_back(rider->collider);
    }
    for (Collider* c : riders) unplaceCollider(*c);
    destroyRecord(r);  // reports the parts' exits
    affected.insert(affected.end(), riders.begin(), riders.end());
    for (Collider* c : affected) {
        // Queued only if still registered, since a callback during the exits may have removed it.
        if (colliders_.count(c)) pendingColliders_.push_back(c);
    }
}

void PhysicsStructure::bodySettingsChanged(Rigidbody& rb) {
    // A body without a record yet needs nothing here; its settings are read when sync() creates
    // it.
    if (PhysicsRecord* r = recordOfBody(rb)) applyBodySettings(*r);
}

void PhysicsStructure::sync() {
    if (!world_) return;
    // Placing things can queue more: a new body queues the colliders below it, and exit callbacks
    // may add or remove components. The loop goes on until both queues are empty.
    while (!pendingBodies_.empty() || !pendingColliders_.empty()) {
        std::vector<Rigidbody*> bodies;
        // Swapped into a local list so that additions made during the loop do not disturb it.
        bodies.swap(pendingBodies_);
        for (Rigidbody* rb : bodies) {
            // Bodies need their records before colliders are placed, or placeCollider() would find
            // an owner without a record and leave the collider out.
            if (bodies_.count(rb) && !recordOfBody(*rb)) createBodyRecord(*rb);
        }
        std::vector<Collider*> cols;
        cols.swap(pendingColliders_);
        for (Collider* c : cols) {
            if (colliders_.count(c)) placeCollider(*c);
        }
    }
}

// Goes depth first, an object's own colliders before those of its children. This order becomes the
// order of the body's parts, and the first part decides its layer, friction and restitution.
void PhysicsStructure::collectColliders(GameObject& o, const GameObject& bodyObject, std::vector<Collider*>& out) const {
    if (&o != &bodyObject) {
        for (const auto& comp : o.components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            // The whole subtree below an inner body belongs to that body, so the search stops
            // here.
            if (rb && bodies_.count(rb)) return;  // a body of its own
        }
    }
    for (const auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && colliders_.count(c)) out.push_back(c);
    }
    for (GameObject* child : o.children()) collectColliders(*child, bodyObject, out);
}

void PhysicsStructure::createBodyRecord(Rigidbody& rb) {
    auto rec = std::make_unique<PhysicsRecord>();
    // The reference stays good after the pointer moves into records_, because the record itself
    // does not move. The Bullet object's user pointer depends on that too.
    PhysicsRecord& r = *rec;
    r.kind = PhysicsRecord::Kind::Body;
    r.object = &rb.gameObject();
    r.rigidbody = &rb;
    r.lastPos = r.prevPos = r.object->position();
    r.lastRot = r.prevRot = r.object->rotation();
    // The body needs some shape to be constructed; rebuildBody() below replaces this empty
    // compound, and the mass of 1 is replaced by the real settings.
    r.shapes.push_back(std::make_unique<btCompoundShape>());
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, r.shapes.front().get());
    info.m_startWorldTransform = toBt(r.lastPos, r.lastRot);
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&r);
    r.bt = std::move(body);
    byComponent_[&rb] = &r;
    bodyByObject_[r.object] = &r;
    addRecord(std::move(rec));
    // Colliders already placed below this body move into it.
    std::vector<Collider*> below;
    collectColliders(*r.object, *r.object, below);
    for (Collider* c : below) {
        // Takes the collider out of its static record or an outer body. Solid ones are picked up
        // by rebuildBody() below, and placeCollider() then finds them placed; triggers get a new
        // record riding on this body.
        unplaceCollider(*c);
        pendingColliders_.push_back(c);
    }
    rebuildBody(r);
}

// Builds the compound anew from the colliders now below the body. The parameter exclude names a
// collider that is leaving but is still registered.
void PhysicsStructure::rebuildBody(PhysicsRecord& r, const Collider* exclude) {
    btRigidBody* body = r.body();
    // Bullet keeps contacts and bounds for the old shape, so the body leaves the world before the
    // shape changes; applyBodySettings() puts it back.
    if (body->isInWorld()) world_->removeRigidBody(body);
    for (Collider* c : r.parts) partOf_.erase(c);
    r.parts.clear();
    std::vector<Collider*> found;
    collectColliders(*r.object, *r.object, found);
    auto compound = std::make_unique<btCompoundShape>();
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    const Vec3 bodyPos = r.object->position();
    const Quat bodyInv = glm::inverse(r.object->rotation());
    for (Collider* c : found) {
        if (c == exclude || c->isTrigger) continue;
        if (c->staticOnly()) {
            scene_->log().error(std::string(c->typeName()) + " on '" + c->gameObject().path() +
                                "' is static geometry and is ignored below the Rigidbody of '" + r.object->path() + "'");
            continue;
        }
        GameObject& o = c->gameObject();
        auto shape = c->makeShape(o.lossyScale());
        // A collider whose shape fails gets neither child nor part, which keeps the two lists
        // aligned.
        if (!shape) continue;
        const Vec3 worldCentre = o.transformPoint(c->center);
        // The pose relative to the body: for an unrotated body at (10,0,0), a centre at (12,1,0)
        // becomes (2,1,0). The compound itself is not scaled, as makeShape() has already applied
        // the scale.
        const btTransform local = toBt(bodyInv * (worldCentre - bodyPos), bodyInv * o.rotation());
        compound->addChildShape(local, shape.get());
        shapes.push_back(std::move(shape));
        // Pushed in the same order as the compound's children, because colliderAt() uses Bullet's
        // child index as an index into parts.
        r.parts.push_back(c);
        partOf_[c] = &r;
    }
    // The compound goes last so that it is destroyed first.
    body->setCollisionShape(compound.get());
    // The old shapes are freed here, which requires that the body already points at the new
    // compound.
    r.shapes = std::move(shapes);
    r.shapes.push_back(std::move(compound));
    // The pair filter sees one layer for the whole body, that of its first part.
    r.layer = r.parts.empty() ? 0 : r.parts.front()->layer;
    applyBodySettings(r);
}

void PhysicsStructure::applyBodySettings(PhysicsRecord& r) {
    btRigidBody* body = r.body();
    Rigidbody& rb = *r.rigidbody;
    // Bullet chooses a body's collision group when it is added, depending on whether it is
    // kinematic, so a change of settings needs a removal and a new addition.
    if (body->isInWorld()) world_->removeRigidBody(body);
    float mass = rb.mass;
    // Written as a negation so that a mass that is not a number is caught as well.
    if (!(mass > 0)) {
        scene_->log().error("Rigidbody on '" + r.object->path() + "': mass must be above 0; using 1 kg");
        mass = 1;
    }
    auto* compound = static_cast<btCompoundShape*>(body->getCollisionShape());
    btVector3 inertia(0, 0, 0);
    if (compound->getNumChildShapes() > 0) {
        compound->calculateLocalInertia(mass, inertia);
    } else {
        // A mass of 20 gives an inertia of 2 about each axis; zero would mean that the body cannot
        // turn.
        inertia = btVector3(mass, mass, mass) * 0.1f;  // a body without colliders still turns sanely
    }
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Speed left over from when the body was dynamic must not carry on.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body->setMassProps(mass, inertia);
    }
    // The flags were read before setMassProps(), which marks a body of zero mass as static;
    // writing them back drops that mark and leaves the kinematic one.
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
    body->setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
    if (!r.parts.empty()) {
        // One friction and one restitution hold for the whole compound, so the first part's values
        // stand for the others.
        body->setFriction(r.parts.front()->friction);
        body->setRestitution(r.parts.front()->restitution);
    }
    body->forceActivationState(rb.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // A kinematic body without colliders (a living pedestrian's ragdoll bone) can touch nothing
    // and be touched by nothing: it stays out of the world and is not followed every step.
    const bool wasDormant = r.dormant;
    r.dormant = rb.isKinematic && r.parts.empty();
    if (r.dormant) {
        // The body was already taken out of the world above, and returning here leaves it out.
        setMover(r, false);
        markAabbsStale();
        return;
    }
    if (wasDormant) {
        // Its object went on moving while the body slept; start from where it is now.
        r.lastPos = r.prevPos = r.object->position();
        r.lastRot = r.prevRot = r.object->rotation();
        body->setWorldTransform(toBt(r.lastPos, r.lastRot));
        // Bullet works out a kinematic body's velocity from the difference between these two
        // poses, so an old one would look like a sudden jump.
        body->setInterpolationWorldTransform(body->getWorldTransform());
    }
    world_->addRigidBody(body);
    // Must follow addRigidBody(), which gives a dynamic body the world's gravity and would
    // overwrite this choice.
    body->setGravity(rb.useGravity && !rb.isKinematic ? toBt(gravity_) : btVector3(0, 0, 0));
    setMover(r, true);
    markAabbsStale();
}

void PhysicsStructure::placeCollider(Collider& c) {
    // A collider may be queued although rebuildBody() has meanwhile made it a part; then nothing
    // is left to do.
    if (byComponent_.count(&c) || partOf_.count(&c)) return;
    Rigidbody* owner = ownerBody(c);
    if (c.isTrigger || !owner) {
        if (owner && c.staticOnly()) {
            scene_->log().error(std::string(c.typeName()) + " on '" + c.gameObject().path() +
                                "' is static geometry and is ignored below a Rigidbody");
            return;
        }
        createColliderRecord(c, c.isTrigger ? owner : nullptr);
        return;
    }
    // The rebuild collects all colliders below the body, this one included, so several queued
    // colliders of one body each cause a rebuild until they are parts.
    if (PhysicsRecord* r = recordOfBody(*owner)) rebuildBody(*r);
}

void PhysicsStructure::createColliderRecord(Collider& c, Rigidbody* owner) {
    GameObject& o = c.gameObject();
    auto shape = c.makeShape(o.lossyScale());
    // Without a shape there is no record; the collider stays registered but takes part in nothing.
    if (!shape) return;
    auto rec = std::make_unique<PhysicsRecord>();
    PhysicsRecord& r = *rec;
    r.kind = c.isTrigger ? PhysicsRecord::Kind::Trigger : PhysicsRecord::Kind::Static;
    r.object = &o;
    r.collider = &c;
    r.rigidbody = owner;
    r.layer = c.layer;
    // A centre of (0,1,0) at scale 2 gives (0,2,0); the object's rotation is applied where the
    // pose is set.
    r.offset = c.center * o.lossyScale();
    r.lastPos = r.prevPos = o.position();
    r.lastRot = r.prevRot = o.rotation();
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(shape.get());
    obj->setWorldTransform(toBt(r.lastPos + r.lastRot * r.offset, r.lastRot));
    obj->setFriction(c.friction);
    obj->setRestitution(c.restitution);
    obj->setUserPointer(&r);
    if (c.isTrigger) {
        // Bullet still finds contacts for the trigger, which the reports need, but does not push
        // anything apart.
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet skips a pair when both sides are asleep, so an awake trigger goes on noticing
        // bodies that rest inside it.
        obj->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        obj->forceActivationState(ISLAND_SLEEPING);
    }
    r.shapes.push_back(std::move(shape));
    r.bt = std::move(obj);
    world_->addCollisionObject(r.bt.get());
    byComponent_[&c] = &r;
    // What rides on a body moves with it every step; static geometry moves only when a script
    // moves it, and the scene says when.
    if (owner) {
        setMover(r, true);
        // Lets bodyRemoved() find the triggers that must be placed again without this body.
        riders_[owner].push_back(&r);
    } else {
        setWatched(r, true);
    }
    addRecord(std::move(rec));
}

void PhysicsStructure::unplaceCollider(Collider& c) {
    // Reports first, so the other side never keeps a collider that is gone.
    reports_.forget(&c, *this);
    // Looked up after the reports, because their callbacks may have changed these maps.
    if (auto it = partOf_.find(&c); it != partOf_.end()) {
        rebuildBody(*it->second, &c);
        partOf_.erase(&c);
        return;
    }
    if (auto it = byComponent_.find(&c); it != byComponent_.end()) destroyRecord(it->second);
}

void PhysicsStructure::dropRider(PhysicsRecord& r) {
    auto it = riders_.find(r.rigidbody);
    if (it == riders_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &r), list.end());
    if (list.empty()) riders_.erase(it);
}

void PhysicsStructure::destroyRecord(PhysicsRecord* r) {
    setMover(*r, false);
    setWatched(*r, false);
    if (btRigidBody* b = r->body()) {
        if (b->isInWorld()) world_->removeRigidBody(b);
        for (Collider* c : r->parts) {
            // Done while partOf_ still names the body, so that the body's object hears the exit
            // too.
            reports_.forget(c, *this);
            partOf_.erase(c);
        }
        bodyByObject_.erase(r->object);
        byComponent_.erase(r->rigidbody);
    } else {
        world_->removeCollisionObject(r->bt.get());
        byComponent_.erase(r->collider);
        if (r->rigidbody) dropRider(*r);
    }
    r->bt.reset();  // before its shapes
    // Swap with the last, so removal does not depend on how many records there are.
    const size_t slot = r->slot;
    // With four records, removing slot 1 puts the record from slot 3 there and corrects its slot
    // number.
    if (slot != records_.size() - 1) {
        std::swap(records_[slot], records_.back());
        records_[slot]->slot = slot;
    }
    // Destroys the record itself, so r must not be used after this.
    records_.pop_back();
}

}  // namespace tv
