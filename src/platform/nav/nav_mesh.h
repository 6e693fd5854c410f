#pragma once
// The walkers' navigation mesh: built with Recast from triangles and marked areas, kept as
// Detour tiles, queried for the nearest point of some areas, for paths and for its vertices.
// The tiles can be written out and read back (the cache beside the save).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"

namespace tv {

/// Areas of the mesh. A query's area mask has bit i set for area i.
enum class NavArea : uint8_t {
    Pavement = 0,  ///< where walkers wander (mask 1)
    Road = 1,      ///< where cars drive; walkers keep off it
    Crossing = 2,  ///< where walkers cross a road
    Ground = 3,    ///< walkable but unmarked: left out of the mesh
};
inline constexpr int kNavAreaCount = 4;
inline constexpr int navMask(NavArea a) { return 1 << static_cast<int>(a); }
/// Where walkers may go: pavements and crossings.
inline constexpr int kNavWalkerMask = navMask(NavArea::Pavement) | navMask(NavArea::Crossing);

struct NavBuildSettings {
    Vec3 boundsMin{0};  ///< World box the mesh is built in. [m]
    Vec3 boundsMax{0};
    float cellSize = 0.5f;      ///< Horizontal voxel size. [m, > 0]
    float cellHeight = 0.2f;    ///< Vertical voxel size. [m, > 0]
    float tileSize = 64;        ///< Tile edge. [m, > cellSize * 8]
    float agentHeight = 1.8f;   ///< [m, > 0]
    float agentRadius = 0.3f;   ///< [m, >= 0]
    float agentMaxClimb = 0.4f; ///< Highest step walked up. [m, >= 0]
    float agentMaxSlope = 45;   ///< [degrees, 0..90]
};

/// Static triangles in world space.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  ///< Three vertex indices each, counter-clockwise seen from above.
    void addBox(const Mat4& toWorld, const Vec3& center, const Vec3& size);
};

/// A box (turned about Y) whose walkable ground takes an area; later volumes win.
struct NavAreaVolume {
    Vec3 center{0};
    Vec3 size{1};
    float yaw = 0;  ///< Degrees about Y.
    NavArea area = NavArea::Pavement;
};

/// One hash of everything a build depends on: a cache made from other inputs is not used.
uint64_t navBuildKey(const NavGeometry& geometry, const std::vector<NavAreaVolume>& volumes,
                     const NavBuildSettings& settings);

class NavCrowd;

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds every tile that some volume touches; false with the reason when nothing came out.
    bool build(const NavGeometry& geometry, const std::vector<NavAreaVolume>& volumes, const NavBuildSettings& settings,
               std::string& error);
    bool ready() const;
    int tileCount() const;
    int polygonCount() const;

    /// The tiles as bytes (with their parameters), and back. A blob that fails any check is refused.
    std::vector<uint8_t> serialize() const;
    bool deserialize(const std::vector<uint8_t>& bytes, std::string& error);

    /// Every vertex of the mesh's polygons (each polygon's own copies).
    std::vector<Vec3> triangulationVertices() const;
    /// The nearest point of the areas in `areaMask` within `radius` of `point`; nothing when
    /// there is none (the caller tries again later).
    std::optional<Vec3> samplePosition(const Vec3& point, float radius, int areaMask) const;
    /// Corner points of the way from `from` to `to` over the areas in the mask; empty when none.
    std::vector<Vec3> findPath(const Vec3& from, const Vec3& to, int areaMask) const;
    /// Area of the polygon nearest to the point (within 1 m across, 2 m up and down).
    std::optional<NavArea> areaAt(const Vec3& point) const;

private:
    friend class NavCrowd;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tv
