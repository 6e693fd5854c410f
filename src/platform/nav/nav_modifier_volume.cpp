/*
 * Turns the component's local box into the world-space area volume that NavSystem gathers for a
 * mesh build.
 */
#include "platform/nav/nav_modifier_volume.h"

#include "platform/nav/nav_mesh.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"

namespace tv {

NavAreaVolume NavMeshModifierVolume::volume() const {
    NavAreaVolume v;
    const GameObject& o = gameObject();
    v.center = o.transformPoint(center);
    // Scaled per axis, so an edge of 2 under a scale of 3 becomes 6 m.
    v.size = size * o.lossyScale();
    v.yaw = o.eulerAngles().y;
    // The cast checks nothing; the schema's range of 0 to 3 matches the enum.
    v.area = static_cast<NavArea>(area);
    return v;
}

void NavMeshModifierVolume::describe(ComponentSchema<NavMeshModifierVolume>& s) {
    s.field("center", &NavMeshModifierVolume::center)
        .field("size", &NavMeshModifierVolume::size).above(0)
        .field("area", &NavMeshModifierVolume::area).range(0, kNavAreaCount - 1);
}

TV_REGISTER_COMPONENT(NavMeshModifierVolume)

}  // namespace tv
