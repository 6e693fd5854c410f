/*
 * Turns the contacts Bullet found in a step into callbacks on components. Each manifold gives at
 * most one pair of colliders, the tracker compares the pairs with the last step and yields enter,
 * stay and exit events, and both sides of an event are then told in turn. Callbacks may remove
 * colliders while events are still waiting, so enter and stay reports ask the structure again
 * whether both colliders exist before they touch them.
 */
#include "platform/physics/contact_reporter.h"

#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_record.h"
#include "platform/physics/physics_structure.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace tv {

namespace {
const PhysicsRecord* recordOf(const btCollisionObject* o) {
    return static_cast<const PhysicsRecord*>(o->getUserPointer());
}
}  // namespace

void ContactReporter::report(const btCollisionDispatcher& dispatcher, const PhysicsStructure& structure) {
    std::vector<ContactPair> touching;
    collectTouching(dispatcher, touching);
    // The tracker is up to date before the first callback runs, so a collider removed by a
    // callback gets its exits through forget() from this step's pairs.
    const std::vector<ContactTracker::Event> events = contacts_.update(touching);
    // Noted before the components hear of them: what is static now may not be after.
    staticTouches_.clear();
    for (const ContactTracker::Event& e : events) {
        // Solid contacts count in the step they begin; a contact that goes on is not noted again.
        if (e.phase != ContactTracker::Phase::Enter || e.pair.trigger) continue;
        const auto stillSide = [&](const Collider* c) {
            const PhysicsRecord* r = structure.recordOf(*c);
            return r && r->kind == PhysicsRecord::Kind::Static;
        };
        // Gives null for a part of a kinematic body, which the solver does not push, and for a
        // collider that is no part of a body.
        const auto movingBody = [&](const Collider* c) -> Rigidbody* {
            const PhysicsRecord* r = structure.bodyOfPart(*c);
            return r && !r->rigidbody->isKinematic ? r->rigidbody : nullptr;
        };
        // The pair's normal points from b towards a, so it fits as it is when b is the static side
        // and is turned round when a is.
        if (stillSide(e.pair.b)) {
            if (Rigidbody* m = movingBody(e.pair.a)) staticTouches_.push_back({e.pair.b, m, e.pair.point, e.pair.normal});
        } else if (stillSide(e.pair.a)) {
            if (Rigidbody* m = movingBody(e.pair.b)) staticTouches_.push_back({e.pair.a, m, e.pair.point, -e.pair.normal});
        }
    }
    deliver(events, structure);
}

void ContactReporter::forget(const Collider* c, const PhysicsStructure& structure) {
    deliver(contacts_.forget(c), structure);
}

void ContactReporter::collectTouching(const btCollisionDispatcher& dispatcher, std::vector<ContactPair>& out) const {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        int best = -1;
        // Keeps the deepest point within reach. With touchDistance_ 0.01 and distances 0.02,
        // -0.001 and -0.004, the first is too far, the second is taken and the third replaces it.
        // Negative distances are overlaps.
        for (int k = 0; k < points; ++k) {
            const float d = m->getContactPoint(k).getDistance();
            if (d <= touchDistance_ && (best < 0 || d < m->getContactPoint(best).getDistance())) best = k;
        }
        if (best < 0) continue;
        const PhysicsRecord* ra = recordOf(m->getBody0());
        const PhysicsRecord* rb = recordOf(m->getBody1());
        if (!ra || !rb) continue;
        const btManifoldPoint& pt = m->getContactPoint(best);
        ContactPair p;
        // For a body the index names the child of its compound, and so the part that was hit; for
        // static and trigger records colliderAt() ignores it.
        p.a = ra->colliderAt(pt.m_index0);
        p.b = rb->colliderAt(pt.m_index1);
        if (!p.a || !p.b) continue;
        p.trigger = ra->kind == PhysicsRecord::Kind::Trigger || rb->kind == PhysicsRecord::Kind::Trigger;
        p.point = toGlm(pt.getPositionWorldOnB());
        p.normal = toGlm(pt.m_normalWorldOnB);
        out.push_back(p);
    }
}

void ContactReporter::deliver(const std::vector<ContactTracker::Event>& events, const PhysicsStructure& structure) {
    for (const ContactTracker::Event& e : events) {
        // An earlier report may have removed one of the two.
        if (e.phase != ContactTracker::Phase::Exit && (!structure.hasCollider(e.pair.a) || !structure.hasCollider(e.pair.b))) continue;
        deliverSide(*e.pair.a, *e.pair.b, e.phase, e.pair.trigger, e.pair, true, structure);
        // Asked a second time because the callbacks of the first side may have removed either
        // collider.
        if (e.phase != ContactTracker::Phase::Exit && (!structure.hasCollider(e.pair.a) || !structure.hasCollider(e.pair.b))) continue;
        deliverSide(*e.pair.b, *e.pair.a, e.phase, e.pair.trigger, e.pair, false, structure);
    }
}

void ContactReporter::deliverSide(Collider& self, Collider& other, ContactTracker::Phase phase, bool trigger,
                                  const ContactPair& pair, bool selfIsA, const PhysicsStructure& structure) {
    // Both the collider's object and the object of the body it belongs to hear about it.
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    // A part leads straight to its body. A trigger riding on a body is no part, so its own record
    // is followed to the body instead.
    const PhysicsRecord* selfBody = structure.bodyOfPart(self);
    if (!selfBody) {
        const PhysicsRecord* own = structure.recordOf(self);
        if (own && own->rigidbody) selfBody = structure.recordOfBody(*own->rigidbody);
    }
    // When the body sits on the collider's own object the second target stays null, so its
    // components are not told twice.
    if (selfBody && selfBody->object != targets[0]) targets[1] = selfBody->object;

    Collision col;
    if (!trigger) {
        const PhysicsRecord* otherBody = structure.bodyOfPart(other);
        col.collider = &other;
        col.gameObject = &other.gameObject();
        col.rigidbody = otherBody ? otherBody->rigidbody : nullptr;
        col.tag = other.gameObject().tag();
        // The solver has already changed the current velocities, so the ones saved before the step
        // are used. A side without a body counts as standing still.
        const Vec3 vSelf = selfBody ? selfBody->preStepVelocity : Vec3(0);
        const Vec3 vOther = otherBody ? otherBody->preStepVelocity : Vec3(0);
        col.relativeVelocity = vSelf - vOther;
        col.otherSpeed = glm::length(vOther);
        col.point = pair.point;
        col.normal = selfIsA ? pair.normal : -pair.normal;
    }
    for (GameObject* target : targets) {
        if (!target || !target->activeInHierarchy()) continue;
        // Goes by index and asks for the size each time, because a callback may change the list of
        // components.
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
            // The callback may have removed the other collider, and col and the trigger calls
            // still refer to it, so the remaining components are not called.
            if (phase != ContactTracker::Phase::Exit && !structure.hasCollider(&other)) return;
        }
    }
}

}  // namespace tv
