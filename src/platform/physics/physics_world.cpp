#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>

#include "platform/base/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_record.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

namespace tv {

namespace {
PhysicsRecord* recordOf(const btCollisionObject* o) { return static_cast<PhysicsRecord*>(o->getUserPointer()); }

bool samePose(const Vec3& p, const Quat& q, const Vec3& p2, const Quat& q2) {
    return glm::all(glm::lessThanEqual(glm::abs(p - p2), Vec3(1e-5f))) && std::abs(glm::dot(q, q2)) > 1 - 1e-7f;
}
}  // namespace

/// Pairs are decided by our rules, not by Bullet's groups.
struct PhysicsOverlapFilter : btOverlapFilterCallback {
    explicit PhysicsOverlapFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = recordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = recordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && world.pairAllowed(*a, *b);
    }
    const PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsWorldDef def) : engine_(engine), def_(def) {
    layerMasks_.fill(kAllLayers);
    engine_.provide(this);
}

PhysicsWorld::~PhysicsWorld() {
    if (scene_) sceneUnloading(*scene_);
}

void PhysicsWorld::createBulletWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(toBt(def_.gravity));
    filter_ = std::make_unique<PhysicsOverlapFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

void PhysicsWorld::destroyBulletWorld() {
    for (auto& r : records_) {
        if (!r->bt) continue;
        if (btRigidBody* b = r->body()) {
            world_->removeRigidBody(b);
        } else {
            world_->removeCollisionObject(r->bt.get());
        }
    }
    records_.clear();
    byComponent_.clear();
    partOf_.clear();
    bodyByObject_.clear();
    colliders_.clear();
    bodies_.clear();
    pendingColliders_.clear();
    pendingBodies_.clear();
    contacts_.clear();
    world_.reset();
    filter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
}

void PhysicsWorld::sceneLoaded(Scene& scene) {
    if (scene_) sceneUnloading(*scene_);
    scene_ = &scene;
    createBulletWorld();
    scene.addObserver(this);
    accumulator_ = 0;
    // A scene handed back after a failed load already has its components enabled.
    for (Component* c : scene.components()) {
        if (!c || c->isDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* rb = dynamic_cast<Rigidbody*>(c)) bodyAdded(*rb);
        if (auto* col = dynamic_cast<Collider*>(c)) colliderAdded(*col);
    }
}

void PhysicsWorld::sceneUnloading(Scene& scene) {
    if (&scene != scene_) return;
    scene.removeObserver(this);
    destroyBulletWorld();
    scene_ = nullptr;
}

void PhysicsWorld::componentRemoved(Component& c) {
    // Normally the component's own onDisable has done this; a removal without it must not
    // leave a record behind.
    if (auto* col = dynamic_cast<Collider*>(&c)) colliderRemoved(*col);
    if (auto* rb = dynamic_cast<Rigidbody*>(&c)) bodyRemoved(*rb);
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && "setLayerCollision: layers are 0..31");
    auto set = [&](int x, int y) {
        if (collide) {
            layerMasks_[size_t(x)] |= 1u << y;
        } else {
            layerMasks_[size_t(x)] &= ~(1u << y);
        }
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (layerMasks_[size_t(a)] >> b) & 1u;
}

bool PhysicsWorld::pairAllowed(const PhysicsRecord& a, const PhysicsRecord& b) const {
    if (!a.moving() && !b.moving()) return false;
    if (a.kind == PhysicsRecord::Kind::Trigger && b.kind == PhysicsRecord::Kind::Trigger) return false;
    // A car's own zones never report the car.
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;
    return layersCollide(a.layer, b.layer);
}

// ---- structure ----

PhysicsRecord* PhysicsWorld::recordOfBody(const Rigidbody& rb) const {
    auto it = byComponent_.find(&rb);
    return it == byComponent_.end() ? nullptr : it->second;
}

Rigidbody* PhysicsWorld::ownerBody(const Collider& c) const {
    for (GameObject* o = &c.gameObject(); o; o = o->parent()) {
        for (const auto& comp : o->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && bodies_.count(rb)) return rb;
        }
    }
    return nullptr;
}

void PhysicsWorld::colliderAdded(Collider& c) {
    if (!world_ || &c.scene() != scene_ || colliders_.count(&c)) return;
    colliders_.insert(&c);
    pendingColliders_.push_back(&c);
}

void PhysicsWorld::colliderRemoved(Collider& c) {
    if (!colliders_.count(&c)) return;
    pendingColliders_.erase(std::remove(pendingColliders_.begin(), pendingColliders_.end(), &c), pendingColliders_.end());
    unplaceCollider(c);
    colliders_.erase(&c);
}

void PhysicsWorld::bodyAdded(Rigidbody& rb) {
    if (!world_ || &rb.scene() != scene_ || bodies_.count(&rb)) return;
    bodies_.insert(&rb);
    pendingBodies_.push_back(&rb);
}

void PhysicsWorld::bodyRemoved(Rigidbody& rb) {
    if (!bodies_.count(&rb)) return;
    pendingBodies_.erase(std::remove(pendingBodies_.begin(), pendingBodies_.end(), &rb), pendingBodies_.end());
    PhysicsRecord* r = recordOfBody(rb);
    bodies_.erase(&rb);
    if (!r) return;
    for (PhysicsStepListener* l : std::vector<PhysicsStepListener*>(listeners_)) l->bodyRemoving(rb);
    // Parts and riding triggers leave with the body and are placed again (static, or on an outer body).
    std::vector<Collider*> affected = r->parts;
    std::vector<Collider*> riders;
    for (auto& other : records_) {
        if (other->kind == PhysicsRecord::Kind::Trigger && other->rigidbody == &rb) riders.push_back(other->collider);
    }
    for (Collider* c : riders) unplaceCollider(*c);
    destroyRecord(r);  // reports the parts' exits
    affected.insert(affected.end(), riders.begin(), riders.end());
    for (Collider* c : affected) {
        if (colliders_.count(c)) pendingColliders_.push_back(c);
    }
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& rb) {
    if (PhysicsRecord* r = recordOfBody(rb)) applyBodySettings(*r);
}

btRigidBody* PhysicsWorld::bulletBody(const Rigidbody& rb) {
    syncStructure();
    PhysicsRecord* r = recordOfBody(rb);
    return r ? r->body() : nullptr;
}

void PhysicsWorld::syncStructure() {
    if (!world_) return;
    while (!pendingBodies_.empty() || !pendingColliders_.empty()) {
        std::vector<Rigidbody*> bodies;
        bodies.swap(pendingBodies_);
        for (Rigidbody* rb : bodies) {
            if (bodies_.count(rb) && !recordOfBody(*rb)) createBodyRecord(*rb);
        }
        std::vector<Collider*> cols;
        cols.swap(pendingColliders_);
        for (Collider* c : cols) {
            if (colliders_.count(c)) placeCollider(*c);
        }
    }
}

void PhysicsWorld::collectColliders(GameObject& o, const GameObject& bodyObject, std::vector<Collider*>& out) const {
    if (&o != &bodyObject) {
        for (const auto& comp : o.components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && bodies_.count(rb)) return;  // a body of its own
        }
    }
    for (const auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && colliders_.count(c)) out.push_back(c);
    }
    for (GameObject* child : o.children()) collectColliders(*child, bodyObject, out);
}

void PhysicsWorld::createBodyRecord(Rigidbody& rb) {
    auto rec = std::make_unique<PhysicsRecord>();
    PhysicsRecord& r = *rec;
    r.kind = PhysicsRecord::Kind::Body;
    r.object = &rb.gameObject();
    r.rigidbody = &rb;
    r.lastPos = r.prevPos = r.object->position();
    r.lastRot = r.prevRot = r.object->rotation();
    r.shapes.push_back(std::make_unique<btCompoundShape>());
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, r.shapes.front().get());
    info.m_startWorldTransform = toBt(r.lastPos, r.lastRot);
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&r);
    r.bt = std::move(body);
    byComponent_[&rb] = &r;
    bodyByObject_[r.object] = &r;
    records_.push_back(std::move(rec));
    // Colliders already placed below this body move into it.
    std::vector<Collider*> below;
    collectColliders(*r.object, *r.object, below);
    for (Collider* c : below) {
        unplaceCollider(*c);
        pendingColliders_.push_back(c);
    }
    rebuildBody(r);
}

void PhysicsWorld::rebuildBody(PhysicsRecord& r, const Collider* exclude) {
    btRigidBody* body = r.body();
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
        if (!shape) continue;
        const Vec3 worldCentre = o.transformPoint(c->center);
        const btTransform local = toBt(bodyInv * (worldCentre - bodyPos), bodyInv * o.rotation());
        compound->addChildShape(local, shape.get());
        shapes.push_back(std::move(shape));
        r.parts.push_back(c);
        partOf_[c] = &r;
    }
    // The compound goes last so that it is destroyed first.
    body->setCollisionShape(compound.get());
    r.shapes = std::move(shapes);
    r.shapes.push_back(std::move(compound));
    r.layer = r.parts.empty() ? 0 : r.parts.front()->layer;
    applyBodySettings(r);
}

void PhysicsWorld::applyBodySettings(PhysicsRecord& r) {
    btRigidBody* body = r.body();
    Rigidbody& rb = *r.rigidbody;
    if (body->isInWorld()) world_->removeRigidBody(body);
    float mass = rb.mass;
    if (!(mass > 0)) {
        scene_->log().error("Rigidbody on '" + r.object->path() + "': mass must be above 0; using 1 kg");
        mass = 1;
    }
    auto* compound = static_cast<btCompoundShape*>(body->getCollisionShape());
    btVector3 inertia(0, 0, 0);
    if (compound->getNumChildShapes() > 0) {
        compound->calculateLocalInertia(mass, inertia);
    } else {
        inertia = btVector3(mass, mass, mass) * 0.1f;  // a body without colliders still turns sanely
    }
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body->setMassProps(mass, inertia);
    }
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
    body->setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
    if (!r.parts.empty()) {
        body->setFriction(r.parts.front()->friction);
        body->setRestitution(r.parts.front()->restitution);
    }
    body->forceActivationState(rb.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    world_->addRigidBody(body);
    body->setGravity(rb.useGravity && !rb.isKinematic ? toBt(def_.gravity) : btVector3(0, 0, 0));
    aabbsStale_ = true;
}

void PhysicsWorld::placeCollider(Collider& c) {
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
    if (PhysicsRecord* r = recordOfBody(*owner)) rebuildBody(*r);
}

void PhysicsWorld::createColliderRecord(Collider& c, Rigidbody* owner) {
    GameObject& o = c.gameObject();
    auto shape = c.makeShape(o.lossyScale());
    if (!shape) return;
    auto rec = std::make_unique<PhysicsRecord>();
    PhysicsRecord& r = *rec;
    r.kind = c.isTrigger ? PhysicsRecord::Kind::Trigger : PhysicsRecord::Kind::Static;
    r.object = &o;
    r.collider = &c;
    r.rigidbody = owner;
    r.layer = c.layer;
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
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        obj->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        obj->forceActivationState(ISLAND_SLEEPING);
    }
    r.shapes.push_back(std::move(shape));
    r.bt = std::move(obj);
    world_->addCollisionObject(r.bt.get());
    byComponent_[&c] = &r;
    records_.push_back(std::move(rec));
}

void PhysicsWorld::unplaceCollider(Collider& c) {
    // Reports first, so the other side never keeps a collider that is gone.
    deliver(contacts_.forget(&c));
    if (auto it = partOf_.find(&c); it != partOf_.end()) {
        rebuildBody(*it->second, &c);
        partOf_.erase(&c);
        return;
    }
    if (auto it = byComponent_.find(&c); it != byComponent_.end()) destroyRecord(it->second);
}

void PhysicsWorld::destroyRecord(PhysicsRecord* r) {
    if (btRigidBody* b = r->body()) {
        world_->removeRigidBody(b);
        for (Collider* c : r->parts) {
            deliver(contacts_.forget(c));
            partOf_.erase(c);
        }
        bodyByObject_.erase(r->object);
        byComponent_.erase(r->rigidbody);
    } else {
        world_->removeCollisionObject(r->bt.get());
        byComponent_.erase(r->collider);
    }
    r->bt.reset();  // before its shapes
    records_.erase(std::remove_if(records_.begin(), records_.end(), [r](const auto& p) { return p.get() == r; }),
                   records_.end());
}

// ---- stepping ----

void PhysicsWorld::takeScriptedMoves() {
    for (auto& rp : records_) {
        PhysicsRecord& r = *rp;
        const Vec3 pos = r.object->position();
        const Quat rot = r.object->rotation();
        r.prevPos = r.lastPos;
        r.prevRot = r.lastRot;
        if (samePose(pos, rot, r.lastPos, r.lastRot)) continue;
        if (btRigidBody* b = r.body()) {
            // Teleport keeps the velocity; nothing is drawn sliding between the two places.
            b->setWorldTransform(toBt(pos, rot));
            b->setInterpolationWorldTransform(b->getWorldTransform());
            if (!r.rigidbody->isKinematic) r.prevPos = pos, r.prevRot = rot;
            b->activate(true);
        } else {
            r.bt->setWorldTransform(toBt(pos + rot * r.offset, rot));
        }
        world_->updateSingleAabb(r.bt.get());
        r.lastPos = pos;
        r.lastRot = rot;
    }
}

void PhysicsWorld::writeBackBodies() {
    for (auto& rp : records_) {
        PhysicsRecord& r = *rp;
        btRigidBody* b = r.body();
        if (!b || r.rigidbody->isKinematic) continue;
        const btTransform& t = b->getWorldTransform();
        r.object->setPosition(toGlm(t.getOrigin()));
        r.object->setRotation(toGlm(t.getRotation()));
        r.lastPos = r.object->position();
        r.lastRot = r.object->rotation();
    }
}

void PhysicsWorld::updateAabbsIfStale() {
    if (!aabbsStale_ || !world_) return;
    world_->updateAabbs();
    aabbsStale_ = false;
}

void PhysicsWorld::fixedStep(Scene& scene, float dt) {
    accumulator_ -= dt;
    lastDt_ = dt;
    if (&scene != scene_ || !world_) return;
    syncStructure();
    takeScriptedMoves();
    updateAabbsIfStale();
    for (PhysicsStepListener* l : std::vector<PhysicsStepListener*>(listeners_)) l->prePhysicsStep(dt);
    for (auto& r : records_) {
        if (btRigidBody* b = r->body()) r->preStepVelocity = toGlm(b->getLinearVelocity());
    }
    world_->stepSimulation(dt, 0, dt);
    writeBackBodies();
    aabbsStale_ = true;
    ++steps_;
    for (PhysicsStepListener* l : std::vector<PhysicsStepListener*>(listeners_)) l->postPhysicsStep(dt);
    std::vector<ContactPair> touching;
    collectTouching(touching);
    deliver(contacts_.update(touching));
}

void PhysicsWorld::lateFrame(Scene& scene) { accumulator_ += scene.clock().deltaTime; }

float PhysicsWorld::interpolationAlpha() const {
    return std::clamp(static_cast<float>(accumulator_ / lastDt_), 0.0f, 1.0f);
}

void PhysicsWorld::addStepListener(PhysicsStepListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void PhysicsWorld::removeStepListener(PhysicsStepListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

// ---- bodies ----

Vec3 PhysicsWorld::velocity(const Rigidbody& rb) const {
    PhysicsRecord* r = recordOfBody(rb);
    return r ? toGlm(r->body()->getLinearVelocity()) : Vec3(0);
}

void PhysicsWorld::setVelocity(const Rigidbody& rb, const Vec3& v) {
    syncStructure();
    if (PhysicsRecord* r = recordOfBody(rb); r && !rb.isKinematic) {
        r->body()->setLinearVelocity(toBt(v));
        r->body()->activate(true);
    }
}

Vec3 PhysicsWorld::angularVelocity(const Rigidbody& rb) const {
    PhysicsRecord* r = recordOfBody(rb);
    return r ? toGlm(r->body()->getAngularVelocity()) : Vec3(0);
}

void PhysicsWorld::setAngularVelocity(const Rigidbody& rb, const Vec3& w) {
    syncStructure();
    if (PhysicsRecord* r = recordOfBody(rb); r && !rb.isKinematic) {
        r->body()->setAngularVelocity(toBt(w));
        r->body()->activate(true);
    }
}

void PhysicsWorld::addForce(const Rigidbody& rb, const Vec3& force) {
    syncStructure();
    if (PhysicsRecord* r = recordOfBody(rb); r && !rb.isKinematic) {
        r->body()->applyCentralForce(toBt(force));
        r->body()->activate(true);
    }
}

void PhysicsWorld::addImpulse(const Rigidbody& rb, const Vec3& impulse) {
    syncStructure();
    if (PhysicsRecord* r = recordOfBody(rb); r && !rb.isKinematic) {
        r->body()->applyCentralImpulse(toBt(impulse));
        r->body()->activate(true);
    }
}

void PhysicsWorld::moveBody(const Rigidbody& rb, const Vec3& position, const Quat& rotation) {
    GameObject& o = rb.gameObject();
    o.setPosition(position);
    o.setRotation(rotation);
    PhysicsRecord* r = recordOfBody(rb);
    if (!r) return;
    r->body()->setWorldTransform(toBt(o.position(), o.rotation()));
    r->body()->setInterpolationWorldTransform(r->body()->getWorldTransform());
    world_->updateSingleAabb(r->bt.get());
    r->lastPos = o.position();
    r->lastRot = o.rotation();
}

Vec3 PhysicsWorld::interpolatedPosition(const GameObject& o) const {
    auto it = bodyByObject_.find(&o);
    if (it == bodyByObject_.end() || !it->second->rigidbody->interpolate) return o.position();
    const PhysicsRecord& r = *it->second;
    // A script may have moved it since the step.
    if (!samePose(o.position(), o.rotation(), r.lastPos, r.lastRot)) return o.position();
    return glm::mix(r.prevPos, r.lastPos, interpolationAlpha());
}

Quat PhysicsWorld::interpolatedRotation(const GameObject& o) const {
    auto it = bodyByObject_.find(&o);
    if (it == bodyByObject_.end() || !it->second->rigidbody->interpolate) return o.rotation();
    const PhysicsRecord& r = *it->second;
    if (!samePose(o.position(), o.rotation(), r.lastPos, r.lastRot)) return o.rotation();
    return glm::slerp(r.prevRot, r.lastRot, interpolationAlpha());
}

// ---- queries ----

bool PhysicsWorld::rayAccepts(const btCollisionObject& o, const RaycastQuery& q) const {
    const PhysicsRecord* r = recordOf(&o);
    if (!r) return false;
    if (r->kind == PhysicsRecord::Kind::Trigger && !q.hitTriggers) return false;
    if (q.ignoreBodyOf) {
        if (r->object == q.ignoreBodyOf) return false;
        if (r->rigidbody && &r->rigidbody->gameObject() == q.ignoreBodyOf) return false;
    }
    return r->kind == PhysicsRecord::Kind::Body || ((q.layerMask >> r->layer) & 1u);
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject& o, int childIndex) const {
    const PhysicsRecord* r = recordOf(&o);
    return r ? r->colliderAt(childIndex) : nullptr;
}

namespace {

/// Exact ray against a box in its own frame (slab test); Bullet's convex casts lose the hit on
/// long boxes such as roads far from their centre.
bool rayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& to, float& fraction,
            btVector3& normal) {
    const btTransform inv = t.inverse();
    const btVector3 a = inv * from, d = inv * to - a;
    float tMin = 0, tMax = 1;
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        float s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > tMin) {
            tMin = t0;
            axis = i;
            sign = s;
        }
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    if (axis < 0) return false;  // starts inside: no hit, as Bullet does
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = t.getBasis() * n;
    fraction = tMin;
    return true;
}

struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
    FilteredRay(const btVector3& from, const btVector3& to, const PhysicsWorld& w, const RaycastQuery& q)
        : ClosestRayResultCallback(from, to), world(w), query(q) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!world.rayAccepts(*o, query)) return false;
        if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
        float f;
        btVector3 n;
        if (rayBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), m_rayFromWorld, m_rayToWorld, f, n) &&
            f < boxFraction) {
            boxFraction = f;
            boxNormal = n;
            boxObject = o;
        }
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const PhysicsRecord* r = recordOf(result.m_collisionObject);
        if (r->kind == PhysicsRecord::Kind::Body) {
            Collider* c = r->colliderAt(child);
            if (!c || !((query.layerMask >> c->layer) & 1u)) return m_closestHitFraction;
        }
        hitChild = child;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    /// Folds the exact box hit into Bullet's result.
    void finish() {
        if (!boxObject || (hasHit() && m_closestHitFraction <= boxFraction)) return;
        m_collisionObject = boxObject;
        m_closestHitFraction = boxFraction;
        m_hitNormalWorld = boxNormal;
        m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, boxFraction);
        hitChild = -1;
    }
    const PhysicsWorld& world;
    RaycastQuery query;
    int hitChild = -1;
    mutable float boxFraction = 2;
    mutable btVector3 boxNormal{0, 1, 0};
    mutable const btCollisionObject* boxObject = nullptr;
};

}  // namespace

const btCollisionObject* PhysicsWorld::rayTest(const Vec3& from, const Vec3& to, const RaycastQuery& query,
                                               RayResult& out) {
    if (!world_) return nullptr;
    syncStructure();
    updateAabbsIfStale();
    FilteredRay cb(toBt(from), toBt(to), *this, query);
    world_->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    cb.finish();
    if (!cb.hasHit()) return nullptr;
    out.point = toGlm(cb.m_hitPointWorld);
    out.normal = toGlm(cb.m_hitNormalWorld.normalized());
    out.fraction = cb.m_closestHitFraction;
    out.childIndex = cb.hitChild;
    return cb.m_collisionObject;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           const RaycastQuery& query) {
    if (!world_ || !(maxDistance > 0) || glm::length(direction) < 1e-6f) return false;
    const Vec3 dir = glm::normalize(direction);
    RayResult rr;
    const btCollisionObject* o = rayTest(origin, origin + dir * maxDistance, query, rr);
    if (!o) return false;
    const PhysicsRecord* r = recordOf(o);
    hit.point = rr.point;
    hit.normal = rr.normal;
    hit.distance = rr.fraction * maxDistance;
    hit.collider = r->colliderAt(rr.childIndex);
    hit.gameObject = hit.collider ? &hit.collider->gameObject() : r->object;
    hit.rigidbody = r->rigidbody;
    return true;
}

// ---- reports ----

void PhysicsWorld::collectTouching(std::vector<ContactPair>& out) const {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        int best = -1;
        for (int k = 0; k < points; ++k) {
            const float d = m->getContactPoint(k).getDistance();
            if (d <= def_.touchDistance && (best < 0 || d < m->getContactPoint(best).getDistance())) best = k;
        }
        if (best < 0) continue;
        const PhysicsRecord* ra = recordOf(m->getBody0());
        const PhysicsRecord* rb = recordOf(m->getBody1());
        if (!ra || !rb) continue;
        const btManifoldPoint& pt = m->getContactPoint(best);
        ContactPair p;
        p.a = ra->colliderAt(pt.m_index0);
        p.b = rb->colliderAt(pt.m_index1);
        if (!p.a || !p.b) continue;
        p.trigger = ra->kind == PhysicsRecord::Kind::Trigger || rb->kind == PhysicsRecord::Kind::Trigger;
        p.point = toGlm(pt.getPositionWorldOnB());
        p.normal = toGlm(pt.m_normalWorldOnB);
        out.push_back(p);
    }
}

void PhysicsWorld::deliver(const std::vector<ContactTracker::Event>& events) {
    for (const ContactTracker::Event& e : events) {
        // An earlier report may have removed one of the two.
        if (e.phase != ContactTracker::Phase::Exit && (!colliders_.count(e.pair.a) || !colliders_.count(e.pair.b))) continue;
        deliverSide(*e.pair.a, *e.pair.b, e.phase, e.pair.trigger, e.pair, true);
        if (e.phase != ContactTracker::Phase::Exit && (!colliders_.count(e.pair.a) || !colliders_.count(e.pair.b))) continue;
        deliverSide(*e.pair.b, *e.pair.a, e.phase, e.pair.trigger, e.pair, false);
    }
}

void PhysicsWorld::deliverSide(Collider& self, Collider& other, ContactTracker::Phase phase, bool trigger,
                               const ContactPair& pair, bool selfIsA) {
    // Both the collider's object and the object of the body it belongs to hear about it.
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    const PhysicsRecord* selfBody = nullptr;
    if (auto it = partOf_.find(&self); it != partOf_.end()) selfBody = it->second;
    else if (auto it2 = byComponent_.find(&self); it2 != byComponent_.end() && it2->second->rigidbody)
        selfBody = recordOfBody(*it2->second->rigidbody);
    if (selfBody && selfBody->object != targets[0]) targets[1] = selfBody->object;

    Collision col;
    if (!trigger) {
        const PhysicsRecord* otherBody = nullptr;
        if (auto it = partOf_.find(&other); it != partOf_.end()) otherBody = it->second;
        col.collider = &other;
        col.gameObject = &other.gameObject();
        col.rigidbody = otherBody ? otherBody->rigidbody : nullptr;
        col.tag = other.gameObject().tag();
        const Vec3 vSelf = selfBody ? selfBody->preStepVelocity : Vec3(0);
        const Vec3 vOther = otherBody ? otherBody->preStepVelocity : Vec3(0);
        col.relativeVelocity = vSelf - vOther;
        col.otherSpeed = glm::length(vOther);
        col.point = pair.point;
        col.normal = selfIsA ? pair.normal : -pair.normal;
    }
    for (GameObject* target : targets) {
        if (!target || !target->activeInHierarchy()) continue;
        for (size_t i = 0; i < target->components().size(); ++i) {
            Component* c = target->components()[i].get();
            if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
            if (trigger) {
                if (phase == ContactTracker::Phase::Enter) c->onTriggerEnter(other);
                else if (phase == ContactTracker::Phase::Stay) c->onTriggerStay(other);
                else c->onTriggerExit(other);
            } else {
                if (phase == ContactTracker::Phase::Enter) c->onCollisionEnter(col);
                else if (phase == ContactTracker::Phase::Stay) c->onCollisionStay(col);
                else c->onCollisionExit(col);
            }
            if (phase != ContactTracker::Phase::Exit && !colliders_.count(&other)) return;
        }
    }
}

TV_REGISTER_SYSTEM(PhysicsWorld, false)

}  // namespace tv
