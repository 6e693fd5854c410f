/*
 * Turns the component's box and walker sizes into build settings, which NavSystem reads when it
 * rebuilds, and sets off that build as the scene wakes.
 */
#include "platform/nav/nav_mesh_surface.h"

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_system.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

NavBuildSettings NavMeshSurface::settings() const {
    NavBuildSettings s;
    // Only the centre goes through the object's transform; the edges stay in metres along the
    // world axes, whatever its turn or scale. A centre at x = 10 with size 100 spans -40 to 60.
    const Vec3 c = gameObject().transformPoint(center);
    s.boundsMin = c - size * 0.5f;
    s.boundsMax = c + size * 0.5f;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileSize = tileSize;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentClimb;
    s.agentMaxSlope = agentSlope;
    return s;
}

// The returned mesh is ignored: asking for it starts the pending build. In a window that build
// goes on in the background, so the mesh may not be ready on return.
void NavMeshSurface::awake() {
    if (auto* nav = scene().services().get<NavSystem>()) nav->mesh();
}

void NavMeshSurface::describe(ComponentSchema<NavMeshSurface>& s) {
    s.field("center", &NavMeshSurface::center)
        .field("size", &NavMeshSurface::size).above(0)
        .field("cellSize", &NavMeshSurface::cellSize).range(0.05, 5).above(0.05)
        .field("cellHeight", &NavMeshSurface::cellHeight).range(0.05, 5).above(0.05)
        .field("tileSize", &NavMeshSurface::tileSize).range(4, 1000)
        .field("agentRadius", &NavMeshSurface::agentRadius).range(0, 5)
        .field("agentHeight", &NavMeshSurface::agentHeight).range(0.1, 10)
        .field("agentClimb", &NavMeshSurface::agentClimb).range(0, 5)
        .field("agentSlope", &NavMeshSurface::agentSlope).range(0, 90);
}

TV_REGISTER_COMPONENT(NavMeshSurface)

}  // namespace tv
