#pragma once
// Where and how the navigation mesh is built: the box (around this object) and the walkers'
// size. The mesh is built from the scene's static colliders when the scene loads.
#include "platform/scene/component_decl.h"

namespace tv {

struct NavBuildSettings;

class NavMeshSurface : public Component {
public:
    Vec3 center{0};             ///< Box centre, in this object's space. [m]
    Vec3 size{100, 20, 100};    ///< Box edges. [m, each > 0]
    float cellSize = 0.5f;      ///< [m, > 0]
    float cellHeight = 0.2f;    ///< [m, > 0]
    float tileSize = 64;        ///< [m, >= 8 cells]
    float agentRadius = 0.3f;   ///< [m, >= 0]
    float agentHeight = 1.8f;   ///< [m, > 0]
    float agentClimb = 0.4f;    ///< [m, >= 0]
    float agentSlope = 45;      ///< [degrees, 0..90]

    NavBuildSettings settings() const;
    /// Woken once the scene's objects are all built: the mesh is made while the scene loads,
    /// not in its first frame.
    void awake() override;
    static void describe(ComponentSchema<NavMeshSurface>& s);
};

}  // namespace tv
