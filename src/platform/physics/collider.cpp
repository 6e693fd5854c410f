/*
 * Registers a collider with the scene's physics world while it is enabled, and finds its body by
 * walking up the parents.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

namespace tv {

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent()) {
        // A destroyed or inactive body is passed over and the search continues upwards.
        if (auto* rb = o->getComponent<Rigidbody>(); rb && !rb->isDestroyed() && rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

void Collider::refresh() {
    // Null while disabled, so a refresh then does nothing.
    if (world_) {
        world_->colliderRemoved(*this);
        world_->colliderAdded(*this);
    }
}

void Collider::onEnable() {
    world_ = scene().services().get<PhysicsWorld>();
    if (world_) world_->colliderAdded(*this);
}

void Collider::onDisable() {
    if (world_) world_->colliderRemoved(*this);
    world_ = nullptr;
}

}  // namespace tv
