#pragma once
// Sends trigger and collision reports to the components of the objects involved: to the
// collider's own object and to the object of the body it belongs to. Internal to the physics
// folder.
#include <vector>

#include "platform/physics/contact_tracker.h"

class btCollisionDispatcher;

namespace tv {

class PhysicsStructure;
class Rigidbody;

/// A moving body's first touch of static geometry in a step. The solver has already stopped the
/// body as at a wall; when the reports give that geometry a body of its own, the world settles
/// the contact again against the new body's mass.
struct StaticTouch {
    Collider* still = nullptr;       ///< The static collider.
    Rigidbody* mover = nullptr;      ///< The dynamic body that ran into it.
    Vec3 point{0};
    Vec3 normal{0, 1, 0};            ///< From the static collider towards the body.
};

class ContactReporter {
public:
    /// A contact closer than touchDistance metres counts as touching.
    explicit ContactReporter(float touchDistance) : touchDistance_(touchDistance) {}

    /// Reports of one step, from the contacts Bullet found.
    void report(const btCollisionDispatcher& dispatcher, const PhysicsStructure& structure);
    /// Sends the exits of every pair with this collider, which is about to go.
    void forget(const Collider* c, const PhysicsStructure& structure);
    /// Forgets every pair without reports.
    void clear() { contacts_.clear(); staticTouches_.clear(); }
    /// The first touches of static geometry by dynamic bodies in the last report.
    const std::vector<StaticTouch>& staticTouches() const { return staticTouches_; }

private:
    void collectTouching(const btCollisionDispatcher& dispatcher, std::vector<ContactPair>& out) const;
    void deliver(const std::vector<ContactTracker::Event>& events, const PhysicsStructure& structure);
    void deliverSide(Collider& self, Collider& other, ContactTracker::Phase phase, bool trigger,
                     const ContactPair& pair, bool selfIsA, const PhysicsStructure& structure);

    float touchDistance_;
    ContactTracker contacts_;
    std::vector<StaticTouch> staticTouches_;
};

}  // namespace tv
