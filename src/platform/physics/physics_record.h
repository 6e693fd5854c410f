#pragma once
// One Bullet object of the world and what it stands for. Internal to the physics folder.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/base/math.h"

namespace tv {

class Collider;
class Rigidbody;
class GameObject;

struct PhysicsRecord {
    enum class Kind { Body, Static, Trigger };
    Kind kind = Kind::Static;
    GameObject* object = nullptr;   ///< Whose pose the Bullet object follows or writes.
    Rigidbody* rigidbody = nullptr; ///< Body: the body. Trigger: the body it rides on, if any.
    Collider* collider = nullptr;   ///< Static and trigger: the collider.
    std::vector<Collider*> parts;   ///< Body: colliders of the compound, by child index.
    int layer = 0;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCollisionObject> bt;
    Vec3 offset{0};                 ///< Static and trigger: the collider's centre, object space.
    Vec3 lastPos{0};                ///< World pose last taken from or written to the object.
    Quat lastRot{1, 0, 0, 0};
    Vec3 prevPos{0};                ///< Pose before the last step, for drawing.
    Quat prevRot{1, 0, 0, 0};
    Vec3 preStepVelocity{0};
    Vec3 preStepAngularVelocity{0};
    bool awakeBeforeStep = true;
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    size_t slot = kNoSlot;       ///< Index in the structure's list of records.
    size_t moverSlot = kNoSlot;  ///< Index in the list looked at every step, when in it.
    /// Body: kinematic without colliders. Nothing can touch it, so it stays out of the world
    /// and costs nothing until a collider or dynamics bring it back.
    bool dormant = false;
    /// Static and trigger without a body: its object's moves are watched, not looked for.
    bool watched = false;

    /// Bodies and what rides on them move; static geometry does not.
    bool moving() const { return kind == Kind::Body || rigidbody != nullptr; }
    btRigidBody* body() const { return kind == Kind::Body ? static_cast<btRigidBody*>(bt.get()) : nullptr; }
    Collider* colliderAt(int childIndex) const;
};

}  // namespace tv
