/*
 * Turns world triangles and marked volumes into a tiled Detour mesh, saves and restores it as
 * bytes, and answers queries on it. build() takes each tile through Recast, from height field to
 * polygons, and hands the result to Detour; deserialize() adds the tiles that serialize() wrote to
 * a fresh mesh, so both ways feed the same queries. Those give an empty answer while ready() is
 * false. Area numbers are raised by one while Recast works and lowered again in the finished
 * polygons, where each area also becomes one flag bit for the area masks to test.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nav/nav_mesh_impl.h"

namespace tv {

// Indices are offset by the vertices already present, so boxes and other geometry gather in one
// list. `toWorld` must not mirror: a negative scale on one axis would reverse the winding and turn
// the top face down.
void NavGeometry::addBox(const Mat4& toWorld, const Vec3& center, const Vec3& size) {
    const int base = static_cast<int>(vertices.size());
    const Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        vertices.push_back(Vec3(toWorld * glm::vec4(local, 1)));
    }
    // Corner bits: x = 1, y = 2, z = 4. Faces wound counter-clockwise seen from outside, which
    // is what Recast takes for the top face to face up.
    static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        // Both halves of the quad keep its winding: the top face gives the triangles 2, 6, 7 and
        // 2, 7, 3.
        for (int t : {f[0], f[1], f[2], f[0], f[2], f[3]}) triangles.push_back(base + t);
    }
}

namespace {

// Takes the running hash and returns it, so calls can be chained over separate pieces of data. The
// order of the bytes counts.
uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

constexpr uint32_t kBlobMagic = 0x4d4e5654;  // "TVNM"
// Raise this when the blob's layout or the way tiles are built changes: deserialize() checks it
// and navBuildKey() hashes it, so older results stop matching.
constexpr uint32_t kBlobVersion = 1;

// Owns Recast's intermediate results for one tile, so each early exit from the tile loop frees
// whatever had been made by then. The context is created with logging and timers off.
struct TileBuild {
    rcContext ctx{false};
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~TileBuild() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// A footprint on the ground plane. Boxes that merely touch count as overlapping, so a triangle
// lying on a tile edge is given to the tiles on both sides.
struct Box2 {
    float x0, z0, x1, z1;
    bool overlaps(const Box2& o) const { return x0 <= o.x1 && o.x0 <= x1 && z0 <= o.z1 && o.z0 <= z1; }
};

struct VolumeShape {
    float verts[12];
    float hmin, hmax;
    Box2 box;
    unsigned char area;
};

VolumeShape shapeOf(const NavAreaVolume& v) {
    VolumeShape s{};
    const float c = std::cos(glm::radians(v.yaw)), sn = std::sin(glm::radians(v.yaw));
    const float hx = v.size.x / 2, hz = v.size.z / 2;
    // The corners run round the rectangle, because Recast tests cells against the edges between
    // consecutive vertices. At yaw 90 (c = 0, sn = 1) the corner (hx, hz) lands at the centre plus
    // (hz, -hx).
    const float corners[4][2] = {{-hx, -hz}, {-hx, hz}, {hx, hz}, {hx, -hz}};
    s.box = {1e30f, 1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 4; ++i) {
        // Turned about Y the way the scene turns objects: +Z towards +X at 90 degrees.
        const float x = v.center.x + corners[i][0] * c + corners[i][1] * sn;
        const float z = v.center.z - corners[i][0] * sn + corners[i][1] * c;
        s.verts[i * 3] = x;
        s.verts[i * 3 + 1] = v.center.y;
        s.verts[i * 3 + 2] = z;
        s.box = {std::min(s.box.x0, x), std::min(s.box.z0, z), std::max(s.box.x1, x), std::max(s.box.z1, z)};
    }
    s.hmin = v.center.y - v.size.y / 2;
    s.hmax = v.center.y + v.size.y / 2;
    s.area = static_cast<unsigned char>(static_cast<int>(v.area) + 1);  // Recast's 0 is "not walkable"
    return s;
}

// The smallest number of bits that can number v things: 1 gives 0, 5 gives 3 and 8 also gives 3.
int bitsFor(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

}  // namespace

// Covers what build() reads, so a cached mesh is reused only for equal input. A new setting or
// volume field that changes the result has to be hashed here too, or an outdated mesh would still
// match. Reordering the vertices, triangles or volumes also changes the key.
uint64_t navBuildKey(const NavGeometry& g, const std::vector<NavAreaVolume>& volumes, const NavBuildSettings& s) {
    uint64_t h = 1469598103934665603ull;
    h = fnv(h, &kBlobVersion, sizeof kBlobVersion);
    const float settings[] = {s.boundsMin.x, s.boundsMin.y, s.boundsMin.z, s.boundsMax.x, s.boundsMax.y,
                              s.boundsMax.z, s.cellSize, s.cellHeight, s.tileSize, s.agentHeight,
                              s.agentRadius, s.agentMaxClimb, s.agentMaxSlope};
    h = fnv(h, settings, sizeof settings);
    h = fnv(h, g.vertices.data(), g.vertices.size() * sizeof(Vec3));
    h = fnv(h, g.triangles.data(), g.triangles.size() * sizeof(int));
    for (const NavAreaVolume& v : volumes) {
        // Fields are copied into a plain array because hashing a whole struct could take in
        // padding bytes, whose values are not defined.
        const float f[] = {v.center.x, v.center.y, v.center.z, v.size.x, v.size.y, v.size.z, v.yaw};
        h = fnv(h, f, sizeof f);
        h = fnv(h, &v.area, 1);
    }
    return h;
}

NavMesh::Impl::~Impl() {
    // The query points into the mesh, so it is freed first.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
}

// Can be called again on a mesh already in use; tiles of the old one are freed with it. `query` is
// cleared before anything can fail, so the destructor never sees a freed pointer.
bool NavMesh::Impl::init(const dtNavMeshParams& params) {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
    query = nullptr;
    nav = dtAllocNavMesh();
    if (!nav || dtStatusFailed(nav->init(&params))) return false;
    query = dtAllocNavMeshQuery();
    // 4096 is the size of the pool of search nodes. A search that runs out of them can come back
    // with a partial path, which findPath() treats as no path.
    return query && dtStatusSucceed(query->init(nav, 4096));
}

// Detour's polygon flags have 16 bits, so only the low 16 bits of the mask count. A mask of 5
// (binary 101) admits areas 0 and 2, and -1 admits all sixteen.
dtQueryFilter NavMesh::Impl::filter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

bool NavMesh::ready() const { return impl_->nav && impl_->query && impl_->tiles > 0; }
int NavMesh::tileCount() const { return impl_->tiles; }
int NavMesh::polygonCount() const { return impl_->polys; }

// A tile with no usable ground, or one that fails a step after its height field is made, is left
// out and the build goes on. The result is false for bad input, for a failed setup or height
// field, or when no tile at all was made.
bool NavMesh::build(const NavGeometry& geometry, const std::vector<NavAreaVolume>& volumes, const NavBuildSettings& s,
                    std::string& error) {
    impl_->tiles = impl_->polys = 0;
    const Vec3 size = s.boundsMax - s.boundsMin;
    // Written as a negated "all are good", so that a NaN in a size or setting fails the test as
    // well.
    if (!(s.cellSize > 0 && s.cellHeight > 0 && s.tileSize >= s.cellSize * 8 && size.x > 0 && size.y > 0 && size.z > 0)) {
        error = "the build box is empty or the cell or tile size is out of range";
        return false;
    }
    // Tiles are whole cells wide, or their edges would not meet their neighbours'.
    const int tileCells = std::max(8, static_cast<int>(std::lround(s.tileSize / s.cellSize)));
    // The size is recomputed from the rounded cell count: tiles of 50 with cells of 0.3 become 167
    // cells, or 50.1 wide.
    const float tileSize = static_cast<float>(tileCells) * s.cellSize;
    // Rounded up so the grid covers the whole box; the last row and column may reach past its far
    // edges.
    const int tilesX = static_cast<int>(std::ceil(size.x / tileSize));
    const int tilesZ = static_cast<int>(std::ceil(size.z / tileSize));
    const int tileBits = std::min(bitsFor(static_cast<unsigned>(tilesX * tilesZ)), 14);
    // Detour packs salt, tile and polygon numbers into a 32-bit reference and wants at least 10
    // bits for the salt, so tiles and polygons share 22. A 10 by 10 grid takes 7 tile bits (128
    // slots), leaving 15 bits, or 32768 polygons a tile.
    const int polyBits = 22 - tileBits;
    // Reached by grids of more than 8192 tiles, the most that 13 bits can number.
    if (tileBits >= 14) {
        error = "the build box holds too many tiles; make the tiles larger";
        return false;
    }
    dtNavMeshParams params{};
    rcVcopy(params.orig, &s.boundsMin.x);
    params.tileWidth = params.tileHeight = tileSize;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (!impl_->init(params)) {
        error = "Detour could not make the mesh";
        return false;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast counts in cells, and each rounding goes to the careful side: headroom and radius up,
    // climb down. With cells 0.2 high, a height of 1.5 becomes 8 and a climb of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12 / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Both areas are in cells: isolated regions under 64 are dropped, and regions under 400 are
    // merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = tileCells;
    // Each tile is built with a margin of its neighbours' ground, so that erosion and region
    // borders come out right at the seam. A radius of 2 cells gives a border of 5, and a 167-cell
    // tile is then rasterized 177 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;

    // Triangles and volumes by their footprint, so each tile looks only at its own.
    const int nv = static_cast<int>(geometry.vertices.size());
    const int nt = static_cast<int>(geometry.triangles.size() / 3);
    std::vector<Box2> triBox(nt);
    for (int t = 0; t < nt; ++t) {
        Box2 b{1e30f, 1e30f, -1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const int i = geometry.triangles[t * 3 + k];
            // Indices are checked once here because Recast reads the vertices without a bounds
            // check.
            if (i < 0 || i >= nv) {
                error = "a triangle names a vertex that does not exist";
                return false;
            }
            const Vec3& v = geometry.vertices[i];
            b = {std::min(b.x0, v.x), std::min(b.z0, v.z), std::max(b.x1, v.x), std::max(b.z1, v.z)};
        }
        triBox[t] = b;
    }
    std::vector<VolumeShape> shapes;
    for (const NavAreaVolume& v : volumes) shapes.push_back(shapeOf(v));

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    const float* verts = nv ? &geometry.vertices[0].x : nullptr;
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const float border = cfg.borderSize * cfg.cs;
            const Box2 tile{s.boundsMin.x + tx * tileSize, s.boundsMin.z + tz * tileSize,
                            s.boundsMin.x + (tx + 1) * tileSize, s.boundsMin.z + (tz + 1) * tileSize};
            // The plain tile decides whether there is anything to build; this widened box picks
            // the triangles and volumes, since those in the margin affect the result too.
            const Box2 wide{tile.x0 - border, tile.z0 - border, tile.x1 + border, tile.z1 + border};
            // Only ground some volume marks ends up in the mesh: a tile no volume touches is empty.
            bool marked = false;
            for (const VolumeShape& v : shapes) marked = marked || v.box.overlaps(tile);
            if (!marked) continue;
            tris.clear();
            for (int t = 0; t < nt; ++t) {
                if (triBox[t].overlaps(wide)) tris.insert(tris.end(), &geometry.triangles[t * 3], &geometry.triangles[t * 3] + 3);
            }
            if (tris.empty()) continue;
            const int count = static_cast<int>(tris.size() / 3);

            TileBuild b;
            cfg.bmin[0] = wide.x0;
            cfg.bmin[1] = s.boundsMin.y;
            cfg.bmin[2] = wide.z0;
            cfg.bmax[0] = wide.x1;
            cfg.bmax[1] = s.boundsMax.y;
            cfg.bmax[2] = wide.z1;
            b.hf = rcAllocHeightfield();
            if (!b.hf || !rcCreateHeightfield(&b.ctx, *b.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
                error = "Recast ran out of memory";
                return false;
            }
            // Everything starts as not walkable and the next call marks the triangles within the
            // slope limit. Steeper ones are still rasterized, so they stand as obstacles.
            areas.assign(count, 0);
            rcMarkWalkableTriangles(&b.ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), count, areas.data());
            if (!rcRasterizeTriangles(&b.ctx, verts, nv, tris.data(), areas.data(), count, *b.hf, cfg.walkableClimb)) continue;
            // This filter adds walkable spans on obstacles low enough to step onto; the next two
            // remove spans at ledges and under low ceilings. They come later so that they also
            // judge what this one added.
            rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *b.hf);
            rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.hf);
            rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *b.hf);
            b.chf = rcAllocCompactHeightfield();
            if (!b.chf || !rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.hf, *b.chf)) continue;
            rcFreeHeightField(b.hf);
            // Cleared because TileBuild's destructor would otherwise free the height field a
            // second time.
            b.hf = nullptr;
            // Erosion comes before the volumes are applied, so walkable ground shrinks back from
            // walls and drops but not from the edges of the volumes themselves.
            if (!rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, *b.chf)) continue;
            // Only cells that are still walkable take a volume's area. Where volumes overlap, the
            // later one in the list wins.
            for (VolumeShape& v : shapes) {
                if (v.box.overlaps(wide)) rcMarkConvexPolyArea(&b.ctx, v.verts, 4, v.hmin, v.hmax, v.area, *b.chf);
            }
            // Spans that still carry Recast's default area lie in no volume and are removed from
            // the walkable ground.
            for (int i = 0; i < b.chf->spanCount; ++i) {
                if (b.chf->areas[i] == RC_WALKABLE_AREA) b.chf->areas[i] = RC_NULL_AREA;
            }
            // Monotone partitioning needs no distance field, which is why none is built before it.
            if (!rcBuildRegionsMonotone(&b.ctx, *b.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) continue;
            b.cset = rcAllocContourSet();
            if (!b.cset || !rcBuildContours(&b.ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset)) continue;
            if (b.cset->nconts == 0) continue;
            b.pmesh = rcAllocPolyMesh();
            if (!b.pmesh || !rcBuildPolyMesh(&b.ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) continue;
            b.dmesh = rcAllocPolyMeshDetail();
            if (!b.dmesh || !rcBuildPolyMeshDetail(&b.ctx, *b.pmesh, *b.chf, cfg.detailSampleDist,
                                                   cfg.detailSampleMaxError, *b.dmesh))
                continue;
            if (b.pmesh->npolys == 0 || b.pmesh->nverts >= 0xffff) continue;
            for (int i = 0; i < b.pmesh->npolys; ++i) {
                // Undoes the shift made in shapeOf(): area 2 was stored as 3, becomes 2 again and
                // gets the flag 4. Areas must stay below 16 to fit the 16-bit flags.
                const int area = b.pmesh->areas[i] - 1;
                b.pmesh->areas[i] = static_cast<unsigned char>(area);
                b.pmesh->flags[i] = static_cast<unsigned short>(1 << area);
            }
            dtNavMeshCreateParams p{};
            p.verts = b.pmesh->verts;
            p.vertCount = b.pmesh->nverts;
            p.polys = b.pmesh->polys;
            p.polyAreas = b.pmesh->areas;
            p.polyFlags = b.pmesh->flags;
            p.polyCount = b.pmesh->npolys;
            p.nvp = b.pmesh->nvp;
            p.detailMeshes = b.dmesh->meshes;
            p.detailVerts = b.dmesh->verts;
            p.detailVertsCount = b.dmesh->nverts;
            p.detailTris = b.dmesh->tris;
            p.detailTriCount = b.dmesh->ntris;
            // These three are in world units, unlike the cell counts of the same names in cfg.
            p.walkableHeight = s.agentHeight;
            p.walkableRadius = s.agentRadius;
            p.walkableClimb = s.agentMaxClimb;
            p.tileX = tx;
            // Detour's second tile coordinate runs along the world's Z axis.
            p.tileY = tz;
            // The polygon mesh's bounds already have the border taken off; those in cfg would
            // shift the tile's vertices by the margin.
            rcVcopy(p.bmin, b.pmesh->bmin);
            rcVcopy(p.bmax, b.pmesh->bmax);
            p.cs = cfg.cs;
            p.ch = cfg.ch;
            p.buildBvTree = true;
            unsigned char* data = nullptr;
            int dataSize = 0;
            if (!dtCreateNavMeshData(&p, &data, &dataSize)) continue;
            // With DT_TILE_FREE_DATA Detour owns the data once the tile is accepted. A refused
            // tile stays ours, hence the dtFree() below.
            if (dtStatusFailed(impl_->nav->addTile(data, dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            ++impl_->tiles;
            impl_->polys += b.pmesh->npolys;
        }
    }
    if (impl_->tiles == 0) {
        error = "no walkable ground lies inside the marked volumes";
        return false;
    }
    return true;
}

// The layout is magic, version, Detour's parameters and the tile count, then a size and the raw
// bytes for each tile. It is plain memory, so it suits only builds with the same struct layout and
// byte order. A mesh that is not ready gives an empty vector.
std::vector<uint8_t> NavMesh::serialize() const {
    std::vector<uint8_t> out;
    if (!ready()) return out;
    auto put = [&](const void* p, size_t n) {
        const size_t at = out.size();
        out.resize(at + n);
        if (n) std::memcpy(out.data() + at, p, n);
    };
    const dtNavMesh& nav = *impl_->nav;
    put(&kBlobMagic, 4);
    put(&kBlobVersion, 4);
    put(nav.getParams(), sizeof(dtNavMeshParams));
    const uint32_t count = static_cast<uint32_t>(impl_->tiles);
    put(&count, 4);
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav.getTile(i);
        // Detour has a slot for every possible tile, and those without data are passed over, so
        // the tiles written match the count above.
        if (!tile || !tile->header || !tile->dataSize) continue;
        const uint32_t size = static_cast<uint32_t>(tile->dataSize);
        put(&size, 4);
        put(tile->data, size);
    }
    return out;
}

bool NavMesh::deserialize(const std::vector<uint8_t>& bytes, std::string& error) {
    impl_->tiles = impl_->polys = 0;
    size_t at = 0;
    auto get = [&](void* p, size_t n) {
        // `at` never passes the end, so this subtraction cannot wrap, whereas `at + n` might for a
        // large n.
        if (bytes.size() - at < n) return false;
        std::memcpy(p, bytes.data() + at, n);
        at += n;
        return true;
    };
    uint32_t magic = 0, version = 0, count = 0;
    dtNavMeshParams params{};
    if (!get(&magic, 4) || !get(&version, 4) || magic != kBlobMagic || version != kBlobVersion) {
        error = "not a navigation mesh of this version";
        return false;
    }
    // The limits are tested before init(), which allocates its tile table from maxTiles.
    if (!get(&params, sizeof params) || !get(&count, 4) || params.maxTiles <= 0 || params.maxTiles > (1 << 14) ||
        count == 0 || count > static_cast<uint32_t>(params.maxTiles) || !impl_->init(params)) {
        error = "the mesh's parameters are out of range";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        // The size must cover at least a header, because one is read from the data below.
        if (!get(&size, 4) || size < sizeof(dtMeshHeader) || bytes.size() - at < size) {
            error = "a tile is cut short";
            return false;
        }
        // Allocated with Detour's own allocator, as Detour will release it with dtFree().
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        std::memcpy(data, bytes.data() + at, size);
        at += size;
        // Points into `data`, which Detour keeps in place, so polyCount can still be read after
        // the tile is added.
        const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
        if (dtStatusFailed(impl_->nav->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            error = "Detour refused a tile";
            return false;
        }
        ++impl_->tiles;
        impl_->polys += header->polyCount;
    }
    if (at != bytes.size()) {
        error = "bytes follow the last tile";
        return false;
    }
    return true;
}

// Gives the polygon corners tile by tile, without the extra height points of the detail mesh.
std::vector<Vec3> NavMesh::triangulationVertices() const {
    std::vector<Vec3> out;
    if (!ready()) return out;
    const dtNavMesh& nav = *impl_->nav;
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav.getTile(i);
        if (!tile || !tile->header) continue;
        for (int v = 0; v < tile->header->vertCount; ++v)
            out.emplace_back(tile->verts[v * 3], tile->verts[v * 3 + 1], tile->verts[v * 3 + 2]);
    }
    return out;
}

std::optional<Vec3> NavMesh::samplePosition(const Vec3& point, float radius, int areaMask) const {
    if (!ready() || !(radius > 0)) return std::nullopt;
    const dtQueryFilter f = Impl::filter(areaMask);
    const float ext[3] = {radius, radius, radius};
    dtPolyRef ref = 0;
    float nearest[3];
    // A search that finds nothing still reports success and leaves the reference at 0, so both are
    // tested.
    if (dtStatusFailed(impl_->query->findNearestPoly(&point.x, ext, &f, &ref, nearest)) || !ref) return std::nullopt;
    const Vec3 p(nearest[0], nearest[1], nearest[2]);
    // Detour searches a box, and this trims it to a sphere: with radius 1, a point 0.9 away on
    // each axis is inside the box but about 1.56 off, so it is refused.
    if (glm::distance(p, point) > radius) return std::nullopt;
    return p;
}

// Both ends are first moved to the nearest allowed polygon, so the path starts and finishes at
// those points rather than exactly at `from` and `to`. An empty result means there is no way.
std::vector<Vec3> NavMesh::findPath(const Vec3& from, const Vec3& to, int areaMask) const {
    std::vector<Vec3> out;
    if (!ready()) return out;
    const dtQueryFilter f = Impl::filter(areaMask);
    const float ext[3] = {2, 4, 2};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    impl_->query->findNearestPoly(&from.x, ext, &f, &a, pa);
    impl_->query->findNearestPoly(&to.x, ext, &f, &b, pb);
    if (!a || !b) return out;
    std::vector<dtPolyRef> polys(4096);
    int n = 0;
    if (dtStatusFailed(impl_->query->findPath(a, b, pa, pb, &f, polys.data(), &n, static_cast<int>(polys.size()))) || !n)
        return out;
    // A partial path ends short of the goal: not a way there.
    if (polys[n - 1] != b) return out;
    std::vector<float> pts(1024 * 3);
    int count = 0;
    // Pulls the polygon corridor taut into corner points, at most 1024 of them, including both
    // ends.
    impl_->query->findStraightPath(pa, pb, polys.data(), n, pts.data(), nullptr, nullptr, &count, 1024);
    for (int i = 0; i < count; ++i) out.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    return out;
}

std::optional<NavArea> NavMesh::areaAt(const Vec3& point) const {
    if (!ready()) return std::nullopt;
    // Admits all sixteen areas, since the question is which one lies here.
    const dtQueryFilter f = Impl::filter(0xffff);
    const float ext[3] = {0.5f, 2, 0.5f};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(&point.x, ext, &f, &ref, nearest)) || !ref) return std::nullopt;
    unsigned char area = 0;
    if (dtStatusFailed(impl_->nav->getPolyArea(ref, &area))) return std::nullopt;
    return static_cast<NavArea>(area);
}

}  // namespace tv
