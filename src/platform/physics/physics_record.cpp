/*
 * Finds the collider behind a hit; child index 7 in a body of three parts gives the first part.
 */
#include "platform/physics/physics_record.h"

namespace tv {

Collider* PhysicsRecord::colliderAt(int childIndex) const {
    if (kind != Kind::Body) return collider;
    if (parts.empty()) return nullptr;
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= parts.size()) return parts.front();
    return parts[static_cast<size_t>(childIndex)];
}

}  // namespace tv
