#pragma once
// Sends trigger and collision reports to the components of the objects involved: to the
// collider's own object and to the object of the body it belongs to. Internal to the physics
// folder.
#include <vector>

#include "platform/physics/contact_tracker.h"

class btCollisionDispatcher;

namespace tv {

class PhysicsStructure;

class ContactReporter {
public:
    /// A contact closer than touchDistance metres counts as touching.
    explicit ContactReporter(float touchDistance) : touchDistance_(touchDistance) {}

    /// Reports of one step, from the contacts Bullet found.
    void report(const btCollisionDispatcher& dispatcher, const PhysicsStructure& structure);
    /// Sends the exits of every pair with this collider, which is about to go.
    void forget(const Collider* c, const PhysicsStructure& structure);
    /// Forgets every pair without reports.
    void clear() { contacts_.clear(); }

private:
    void collectTouching(const btCollisionDispatcher& dispatcher, std::vector<ContactPair>& out) const;
    void deliver(const std::vector<ContactTracker::Event>& events, const PhysicsStructure& structure);
    void deliverSide(Collider& self, Collider& other, ContactTracker::Phase phase, bool trigger,
                     const ContactPair& pair, bool selfIsA, const PhysicsStructure& structure);

    float touchDistance_;
    ContactTracker contacts_;
};

}  // namespace tv
