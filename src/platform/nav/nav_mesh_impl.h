#pragma once
// Inside of NavMesh, for the nav folder only (it holds Detour types).
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/nav_mesh.h"

namespace tv {

struct NavMesh::Impl {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    int tiles = 0;
    int polys = 0;
    ~Impl();
    bool init(const dtNavMeshParams& params);
    /// A query filter letting in the areas of the mask.
    static dtQueryFilter filter(int areaMask);
};

}  // namespace tv
