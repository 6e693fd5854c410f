/*
 * Keeps one loaded scene and its Bullet world in agreement and steps them together. Loading a
 * scene creates the Bullet world and unloading destroys it; in between, colliders and bodies are
 * queued in the structure and become Bullet objects at the next sync. A fixed step copies scripted
 * moves into Bullet, simulates, writes the poses of awake dynamic bodies back to their objects and
 * then sends reports. Each record's previous and last pose link these stages: the last one tells a
 * scripted move from a simulated one, and the pair gives drawing a smooth path between steps.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_ray_query.h"
#include "platform/physics/physics_record.h"
#include "platform/physics/physics_world_bullet.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

namespace tv {

namespace {
// The absolute dot product treats q and -q as the same rotation. The tolerances are 1e-5 per axis
// and a few hundredths of a degree.
bool samePose(const Vec3& p, const Quat& q, const Vec3& p2, const Quat& q2) {
    return glm::all(glm::lessThanEqual(glm::abs(p - p2), Vec3(1e-5f))) && std::abs(glm::dot(q, q2)) > 1 - 1e-7f;
}
}  // namespace

// The structure keeps references to reports_ and listeners_, so both have to outlive its use of
// them.
PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsWorldDef def)
    : engine_(engine), def_(def), reports_(def.touchDistance), structure_(def.gravity, reports_, listeners_) {
    engine_.provide(this);
}

PhysicsWorld::~PhysicsWorld() {
    if (scene_) sceneUnloading(*scene_);
}

// Needs scene_ to be set already, since the structure is attached to both the world and the scene.
void PhysicsWorld::createBulletWorld() {
    bullet_ = std::make_unique<BulletWorld>(def_.gravity, filter_);
    structure_.attach(bullet_->world(), *scene_);
}

void PhysicsWorld::destroyBulletWorld() {
    // The records take their objects out of the Bullet world, so that world must still exist here
    // and is freed last.
    structure_.clear();
    reports_.clear();
    bullet_.reset();
}

void PhysicsWorld::sceneLoaded(Scene& scene) {
    if (scene_) sceneUnloading(*scene_);
    scene_ = &scene;
    createBulletWorld();
    scene.addObserver(this);
    // Time left over from an earlier scene would shift the interpolation of this one.
    accumulator_ = 0;
    // A scene handed back after a failed load already has its components enabled.
    for (Component* c : scene.components()) {
        if (!c || c->isDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* rb = dynamic_cast<Rigidbody*>(c)) bodyAdded(*rb);
        if (auto* col = dynamic_cast<Collider*>(c)) colliderAdded(*col);
    }
}

void PhysicsWorld::sceneUnloading(Scene& scene) {
    // A scene other than the current one has nothing here to tear down.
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

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) { filter_.setLayerCollision(a, b, collide); }

bool PhysicsWorld::layersCollide(int a, int b) const { return filter_.layersCollide(a, b); }

// ---- structure ----

void PhysicsWorld::colliderAdded(Collider& c) { structure_.colliderAdded(c); }
void PhysicsWorld::colliderRemoved(Collider& c) { structure_.colliderRemoved(c); }
void PhysicsWorld::bodyAdded(Rigidbody& rb) { structure_.bodyAdded(rb); }
void PhysicsWorld::bodyRemoved(Rigidbody& rb) { structure_.bodyRemoved(rb); }
void PhysicsWorld::bodySettingsChanged(Rigidbody& rb) { structure_.bodySettingsChanged(rb); }

btRigidBody* PhysicsWorldBullet::body(PhysicsWorld& w, const Rigidbody& rb) {
    // Syncing first lets a body enabled in this same frame be found. Callers that keep the pointer
    // must drop it in bodyRemoving.
    w.syncStructure();
    PhysicsRecord* r = w.structure_.recordOfBody(rb);
    return r ? r->body() : nullptr;
}

void PhysicsWorld::syncStructure() { structure_.sync(); }

btDiscreteDynamicsWorld* PhysicsWorldBullet::world(PhysicsWorld& w) { return w.bullet_ ? &w.bullet_->world() : nullptr; }

// ---- stepping ----

void PhysicsWorld::follow(PhysicsRecord& r) {
    // Runs before each step for movers, and for watched objects only when they moved. The previous
    // pose is advanced even when nothing changed, so a body that comes to rest ends with both
    // poses equal and is drawn still.
    const Vec3 pos = r.object->position();
    const Quat rot = r.object->rotation();
    r.prevPos = r.lastPos;
    r.prevRot = r.lastRot;
    // The last pose is not updated on this path, so tiny moves of a static object add up until
    // they pass the tolerance.
    if (samePose(pos, rot, r.lastPos, r.lastRot)) return;
    if (btRigidBody* b = r.body()) {
        // Teleport keeps the velocity; nothing is drawn sliding between the two places.
        b->setWorldTransform(toBt(pos, rot));
        b->setInterpolationWorldTransform(b->getWorldTransform());
        // A dynamic body jumps, while a kinematic one keeps its old previous pose and is drawn
        // gliding to the new place.
        if (!r.rigidbody->isKinematic) r.prevPos = pos, r.prevRot = rot;
        b->activate(true);
    } else {
        // The offset is in the object's own frame. With the object at (5,0,0), turned 90 degrees
        // about z, an offset of (0,1,0) puts the shape at (4,0,0).
        r.bt->setWorldTransform(toBt(pos + rot * r.offset, rot));
    }
    bullet_->world().updateSingleAabb(r.bt.get());
    r.lastPos = pos;
    r.lastRot = rot;
}

void PhysicsWorld::takeScriptedMoves() {
    for (PhysicsRecord* r : structure_.movers()) follow(*r);
    // Static geometry costs nothing until a script moves it (or something above it).
    moved_.clear();
    scene_->takeMovedWatched(moved_);
    for (GameObject* o : moved_) {
        if (const auto* records = structure_.watchedOn(*o)) {
            for (PhysicsRecord* r : *records) follow(*r);
        }
    }
}

void PhysicsWorld::writeBackBodies() {
    for (PhysicsRecord* r : structure_.movers()) {
        btRigidBody* b = r->body();
        if (!b || r->rigidbody->isKinematic) continue;
        // Both flags are needed: a body woken by the step, or one that fell asleep during it, has
        // still moved and must be written back.
        if (!r->awakeBeforeStep && !b->isActive()) continue;  // slept through the step: nothing moved
        const btTransform& t = b->getWorldTransform();
        r->object->setPosition(toGlm(t.getOrigin()));
        r->object->setRotation(toGlm(t.getRotation()));
        // Read back from the object instead of copied from Bullet, so that rounding in the
        // object's transform is not taken for a scripted move by follow().
        r->lastPos = r->object->position();
        r->lastRot = r->object->rotation();
        // Only awake bodies get new boxes before the next query; one that fell asleep in this
        // step moved first, so it gets its last one now.
        if (!b->isActive()) bullet_->world().updateSingleAabb(b);
    }
}

void PhysicsWorld::fixedStep(Scene& scene, float dt) {
    // Balances the time added by lateFrame(), and so comes before the early return.
    accumulator_ -= dt;
    lastDt_ = dt;
    if (&scene != scene_ || !bullet_) return;
    syncStructure();
    takeScriptedMoves();
    // Iterates over a copy because a listener may add or remove listeners from inside its
    // callback.
    for (PhysicsStepListener* l : std::vector<PhysicsStepListener*>(listeners_)) l->prePhysicsStep(dt);
    // Recorded after the listeners have acted and before the solver changes anything.
    // settleNewBodies() needs these velocities, writeBackBodies() the awake flag.
    for (PhysicsRecord* r : structure_.movers()) {
        if (btRigidBody* b = r->body()) {
            r->preStepVelocity = toGlm(b->getLinearVelocity());
            r->preStepAngularVelocity = toGlm(b->getAngularVelocity());
            r->awakeBeforeStep = b->isActive();
        }
    }
    // The step refreshes the boxes of awake objects itself (swept along their motion); the
    // queries between steps (wheel rays) refresh them once more where the bodies ended up.
    bullet_->world().stepSimulation(dt, 0, dt);
    // Comes before the listeners and reports so that they see objects where the step left them.
    writeBackBodies();
    structure_.markAabbsStale();
    ++steps_;
    for (PhysicsStepListener* l : std::vector<PhysicsStepListener*>(listeners_)) l->postPhysicsStep(dt);
    reports_.report(bullet_->dispatcher(), structure_);
    settleNewBodies();
}

void PhysicsWorld::settleNewBodies() {
    // The touches are those gathered by the report call just before.
    if (reports_.staticTouches().empty()) return;
    // Only touches whose static side the reports gave a body (a prop knocked loose) matter.
    std::vector<StaticTouch> loosened;
    for (const StaticTouch& t : reports_.staticTouches()) {
        // A report handler may have removed the collider, so its pointer is looked up before it is
        // dereferenced.
        if (!structure_.hasCollider(t.still) || !structure_.recordOfBody(*t.mover)) continue;
        const Rigidbody* owner = t.still->attachedRigidbody();
        if (owner && !owner->isKinematic) loosened.push_back(t);
    }
    if (loosened.empty()) return;
    // Builds the Bullet bodies of the loosened props. Records are looked up only afterwards,
    // because syncing can change them.
    syncStructure();
    for (const StaticTouch& t : loosened) {
        const PhysicsRecord* moverRec = structure_.recordOfBody(*t.mover);
        const PhysicsRecord* newRec = structure_.bodyOfPart(*t.still);
        if (!moverRec || !newRec || newRec == moverRec || newRec->rigidbody->isKinematic) continue;
        btRigidBody* mover = moverRec->body();
        btRigidBody* loose = newRec->body();
        // Bullet gives immovable bodies an inverse mass of zero; they cannot share momentum.
        if (!(mover->getInvMass() > 0) || !(loose->getInvMass() > 0)) continue;
        // The solver stopped the mover as at a wall. Settle the contact again as what it was: a
        // hit on a light body at rest, which takes its share of the momentum and flies off.
        const Vec3 n = glm::normalize(t.normal);
        // The normal points from the still collider towards the mover, so an approaching mover has
        // a negative dot product. Zero or less means it was sliding past or leaving.
        const float approach = -glm::dot(moverRec->preStepVelocity, n);
        if (!(approach > 0)) continue;
        const float bounce = std::max(mover->getRestitution(), loose->getRestitution());
        // With no bounce, a 1000 kg mover at 10 m/s and a 10 kg prop give 10 / (0.001 + 0.1),
        // about 99. The mover slows by 0.1 to 9.9 m/s and the prop leaves at 9.9 m/s.
        const float impulse = (1 + bounce) * approach / (mover->getInvMass() + loose->getInvMass());
        // Replaces the solver's result instead of adding to it, starting from the velocity before
        // the step.
        mover->setLinearVelocity(toBt(moverRec->preStepVelocity + n * (impulse * mover->getInvMass())));
        mover->setAngularVelocity(toBt(moverRec->preStepAngularVelocity));
        mover->activate(true);
        // At the point of contact, so it tumbles as it goes.
        loose->applyImpulse(toBt(-n * impulse), toBt(t.point) - loose->getCenterOfMassPosition());
        loose->activate(true);
    }
}

void PhysicsWorld::lateFrame(Scene& scene) { accumulator_ += scene.clock().deltaTime; }

float PhysicsWorld::interpolationAlpha() const {
    // With steps of 0.02 s, a frame of 0.03 s followed by one step leaves 0.01 s, which gives 0.5.
    // The clamp prevents drawing beyond either stored pose.
    return std::clamp(static_cast<float>(accumulator_ / lastDt_), 0.0f, 1.0f);
}

void PhysicsWorld::addStepListener(PhysicsStepListener* l) {
    // A listener registered twice is still called once per step, and calls follow the order of
    // registration.
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void PhysicsWorld::removeStepListener(PhysicsStepListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

// ---- bodies ----

Vec3 PhysicsWorld::velocity(const Rigidbody& rb) const {
    // Being const, this cannot sync, so a body still waiting to be built reads as zero.
    PhysicsRecord* r = structure_.recordOfBody(rb);
    return r ? toGlm(r->body()->getLinearVelocity()) : Vec3(0);
}

void PhysicsWorld::setVelocity(const Rigidbody& rb, const Vec3& v) {
    syncStructure();
    // Kinematic bodies follow their objects, so the call is ignored for them. Setting a velocity
    // does not wake a sleeping body, hence the activation.
    if (PhysicsRecord* r = structure_.recordOfBody(rb); r && !rb.isKinematic) {
        r->body()->setLinearVelocity(toBt(v));
        r->body()->activate(true);
    }
}

Vec3 PhysicsWorld::angularVelocity(const Rigidbody& rb) const {
    PhysicsRecord* r = structure_.recordOfBody(rb);
    return r ? toGlm(r->body()->getAngularVelocity()) : Vec3(0);
}

void PhysicsWorld::setAngularVelocity(const Rigidbody& rb, const Vec3& w) {
    syncStructure();
    if (PhysicsRecord* r = structure_.recordOfBody(rb); r && !rb.isKinematic) {
        r->body()->setAngularVelocity(toBt(w));
        r->body()->activate(true);
    }
}

void PhysicsWorld::addForce(const Rigidbody& rb, const Vec3& force) {
    syncStructure();
    if (PhysicsRecord* r = structure_.recordOfBody(rb); r && !rb.isKinematic) {
        // Bullet gathers forces until the next step and then clears them, so a lasting push has to
        // be applied again for every step.
        r->body()->applyCentralForce(toBt(force));
        r->body()->activate(true);
    }
}

void PhysicsWorld::addImpulse(const Rigidbody& rb, const Vec3& impulse) {
    syncStructure();
    if (PhysicsRecord* r = structure_.recordOfBody(rb); r && !rb.isKinematic) {
        // Changes the velocity at once, by impulse over mass: 50 on a 10 kg body adds 5 m/s.
        r->body()->applyCentralImpulse(toBt(impulse));
        r->body()->activate(true);
    }
}

void PhysicsWorld::moveBody(const Rigidbody& rb, const Vec3& position, const Quat& rotation) {
    GameObject& o = rb.gameObject();
    o.setPosition(position);
    o.setRotation(rotation);
    PhysicsRecord* r = structure_.recordOfBody(rb);
    // The object has been moved even when the body has no record yet.
    if (!r) return;
    r->body()->setWorldTransform(toBt(o.position(), o.rotation()));
    r->body()->setInterpolationWorldTransform(r->body()->getWorldTransform());
    // Only an object in the world has a broadphase entry whose box can be updated.
    if (r->body()->isInWorld()) bullet_->world().updateSingleAabb(r->bt.get());
    // Stops follow() from seeing this as a scripted teleport. The previous pose is left alone, so
    // the move is drawn as a glide.
    r->lastPos = o.position();
    r->lastRot = o.rotation();
}

Vec3 PhysicsWorld::interpolatedPosition(const GameObject& o) const {
    const PhysicsRecord* body = structure_.bodyOfObject(o);
    if (!body || !body->rigidbody->interpolate) return o.position();
    const PhysicsRecord& r = *body;
    // A script may have moved it since the step.
    if (!samePose(o.position(), o.rotation(), r.lastPos, r.lastRot)) return o.position();
    // Drawing runs up to one step behind the simulation: moving from x = 0 to x = 1 with alpha
    // 0.25 gives 0.25.
    return glm::mix(r.prevPos, r.lastPos, interpolationAlpha());
}

Quat PhysicsWorld::interpolatedRotation(const GameObject& o) const {
    const PhysicsRecord* body = structure_.bodyOfObject(o);
    if (!body || !body->rigidbody->interpolate) return o.rotation();
    const PhysicsRecord& r = *body;
    // Tests the position as well, so that position and rotation switch to the object's own values
    // together.
    if (!samePose(o.position(), o.rotation(), r.lastPos, r.lastRot)) return o.rotation();
    return glm::slerp(r.prevRot, r.lastRot, interpolationAlpha());
}

// ---- queries ----

const btCollisionObject* PhysicsWorldBullet::rayTest(PhysicsWorld& w, const Vec3& from, const Vec3& to,
                                                     const RaycastQuery& query, PhysicsRayResult& out) {
    if (!w.bullet_) return nullptr;
    // Sync comes first so that newly added colliders can be hit; the boxes are then refreshed if a
    // step has left them stale.
    w.syncStructure();
    w.structure_.updateAabbsIfStale();
    return PhysicsRayQuery(w.bullet_->world()).cast(from, to, query, out);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           const RaycastQuery& query) {
    // The negated comparison also rejects NaN, and a near-zero direction could not be normalized.
    // On every false return the hit is left untouched.
    if (!bullet_ || !(maxDistance > 0) || glm::length(direction) < 1e-6f) return false;
    // Normalizing makes maxDistance a length in metres, however long the given direction is.
    const Vec3 dir = glm::normalize(direction);
    PhysicsRayResult rr;
    const btCollisionObject* o = PhysicsWorldBullet::rayTest(*this, origin, origin + dir * maxDistance, query, rr);
    if (!o) return false;
    PhysicsRayQuery::fillHit(*o, rr, maxDistance, hit);
    return true;
}

TV_REGISTER_SYSTEM(PhysicsWorld, false)

}  // namespace tv
