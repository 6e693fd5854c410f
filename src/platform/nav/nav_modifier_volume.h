#pragma once
// Marks the walkable ground inside a box as one area of the navigation mesh (pavement, road,
// crossing), so walkers keep to pavements and cross at crossings. Volumes later in the scene
// win where they overlap. Read when the mesh is built.
#include "platform/scene/component_decl.h"

namespace tv {

struct NavAreaVolume;

class NavMeshModifierVolume : public Component {
public:
    Vec3 center{0};   ///< In this object's space. [m]
    Vec3 size{1};     ///< Edges before the object's scale. [m, each > 0]
    /// 0 pavement, 1 road, 2 crossing, 3 unmarked ground (left out).
    int area = 0;

    /// The box in the world: turned with the object about Y only.
    NavAreaVolume volume() const;
    static void describe(ComponentSchema<NavMeshModifierVolume>& s);
};

}  // namespace tv
