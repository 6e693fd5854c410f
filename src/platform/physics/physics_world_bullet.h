#pragma once
// The Bullet side of the physics world, for the physics folder's own code that drives Bullet
// directly (the raycast vehicle). Internal to the physics folder.
#include "platform/base/math.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace tv {

class PhysicsWorld;
class Rigidbody;
struct PhysicsRayResult;
struct RaycastQuery;

class PhysicsWorldBullet {
public:
    /// The Bullet world of the loaded scene; null without one.
    static btDiscreteDynamicsWorld* world(PhysicsWorld& w);
    /// The body's Bullet object after pending additions are applied; null when it has none.
    static btRigidBody* body(PhysicsWorld& w, const Rigidbody& rb);
    /// The filtered ray of raycast(); the Bullet object hit or null.
    static const btCollisionObject* rayTest(PhysicsWorld& w, const Vec3& from, const Vec3& to,
                                            const RaycastQuery& query, PhysicsRayResult& out);
};

}  // namespace tv
