#pragma once
// Small value types of the physics kind that game code sees; no Bullet types here.
#include <cstdint>

#include "platform/base/math.h"

namespace tv {

class Collider;
class Rigidbody;
class GameObject;

/// Collision layers 0..31; colliders pick one, queries take a mask of them.
inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    float distance = 0;  ///< Metres from the ray's origin.
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< The body the collider belongs to, if any.
};

struct RaycastQuery {
    uint32_t layerMask = kAllLayers;
    bool hitTriggers = false;
    /// Every collider of this object's body (itself, its children, its triggers) is skipped:
    /// wheels must not hit their own car, a character not its own capsule.
    const GameObject* ignoreBodyOf = nullptr;
};

/// Things that act on bodies at every physics step (vehicles, characters). The world calls
/// them after it has taken scripted moves and before it steps the simulation.
class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    virtual void prePhysicsStep(float dt) {}
    virtual void postPhysicsStep(float dt) {}
    /// The body is about to lose its Bullet object; drop anything that points at it.
    virtual void bodyRemoving(const Rigidbody&) {}
};

}  // namespace tv
