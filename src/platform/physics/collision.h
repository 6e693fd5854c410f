#pragma once
// What a collision report tells each side about the other.
#include <string>

#include "platform/base/math.h"

namespace tv {

class Collider;
class Rigidbody;
class GameObject;

struct Collision {
    Collider* collider = nullptr;      ///< The other collider.
    GameObject* gameObject = nullptr;  ///< Its object.
    Rigidbody* rigidbody = nullptr;    ///< The other body, or null for static geometry.
    std::string tag;                   ///< Tag of the other collider's object.
    /// This side's velocity minus the other's, taken before the step that made the contact. [m/s]
    Vec3 relativeVelocity{0};
    /// Speed of the other body before the step (0 for static geometry). [m/s]
    float otherSpeed = 0;
    Vec3 point{0};
    Vec3 normal{0, 1, 0};  ///< Points from the other side towards this one.
};

}  // namespace tv
