#pragma once
// Base of every collider component. A collider on an object with a Rigidbody, or below one,
// becomes part of that body; any other solid collider is static geometry. A trigger never
// pushes anything: it reports bodies entering, staying in and leaving it.
#include <memory>

#include "platform/physics/physics_types.h"
#include "platform/scene/component_decl.h"

class btCollisionShape;

namespace tv {

class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;
    /// Offset of the shape from the object's origin, in the object's local (scaled) space.
    Vec3 center{0};
    int layer = 0;           ///< Collision layer. [Limit: 0..31]
    float friction = 0.6f;   ///< [Limit: >= 0]
    float restitution = 0;   ///< Bounciness. [Limit: 0..1]

    /// The body this collider belongs to: its own object's or the nearest one above it.
    Rigidbody* attachedRigidbody() const;
    /// Call after changing a shape setting at run time so the world rebuilds it.
    void refresh();

    /// Bullet shape for the object's world scale; null (with a logged error) when the data is unusable.
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const = 0;
    /// Only static geometry may use shapes Bullet cannot move (triangle meshes).
    virtual bool staticOnly() const { return false; }

    void onEnable() override;
    void onDisable() override;

protected:
    template <class T>
    static void describeCollider(ComponentSchema<T>& s) {
        s.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger))
            .field("center", static_cast<Vec3 T::*>(&Collider::center))
            .field("layer", static_cast<int T::*>(&Collider::layer)).range(0, 31)
            .field("friction", static_cast<float T::*>(&Collider::friction)).atLeast(0)
            .field("restitution", static_cast<float T::*>(&Collider::restitution)).range(0, 1);
    }

private:
    PhysicsWorld* world_ = nullptr;
};

}  // namespace tv
