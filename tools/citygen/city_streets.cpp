// Streets: asphalt in pieces between junction squares (no two asphalt faces on one another),
// lane markings, zebra crossings, the grid blocks' paving with kerbs, and pavements beside the
// streets outside the grid.
#include <algorithm>
#include <cmath>
#include <map>

#include "citygen/city_pieces.h"

namespace citygen {

namespace {

constexpr float kAsphaltTop = L::kGroundTop + 0.02f;
constexpr float kPaintY = L::kGroundTop + 0.04f;
constexpr float kPavementTop = L::kGroundTop + 0.12f;
constexpr float kKerbTop = L::kGroundTop + 0.15f;
constexpr float kKerbWidth = 0.3f;

bool isJunction(float x, float z) {
    for (const L::P2& j : L::junctions())
        if (std::abs(j.x - x) < 0.01f && std::abs(j.z - z) < 0.01f) return true;
    return false;
}

/// A straight stretch of street between two junction squares (or a dead end).
struct Span {
    bool alongZ;
    float line;    // the centre line's x (alongZ) or z
    float t0, t1;  // from, to along the street
    float width;
};

std::vector<Span> spans() {
    std::vector<Span> out;
    for (const L::Road& r : L::roads()) {
        const bool alongZ = r.a.x == r.b.x;
        const float line = alongZ ? r.a.x : r.a.z;
        const float lo = alongZ ? std::min(r.a.z, r.b.z) : std::min(r.a.x, r.b.x);
        const float hi = alongZ ? std::max(r.a.z, r.b.z) : std::max(r.a.x, r.b.x);
        std::vector<float> stops = {lo, hi};
        for (const L::P2& j : L::junctions()) {
            const float across = alongZ ? j.x : j.z, t = alongZ ? j.z : j.x;
            if (std::abs(across - line) < 0.01f && t > lo && t < hi) stops.push_back(t);
        }
        std::sort(stops.begin(), stops.end());
        for (size_t k = 1; k < stops.size(); ++k) {
            auto junctionAt = [&](float t) { return alongZ ? isJunction(line, t) : isJunction(t, line); };
            const float a = stops[k - 1] + (junctionAt(stops[k - 1]) ? r.width / 2 : 0);
            const float b = stops[k] - (junctionAt(stops[k]) ? r.width / 2 : 0);
            if (b - a > 0.5f) out.push_back({alongZ, line, a, b, r.width});
        }
    }
    return out;
}

/// A box or mark given along/across a span's own axes.
json spanSlab(const Span& s, const std::string& name, float t0, float t1, float c0, float c1, float y0, float y1,
              const std::string& material) {
    return s.alongZ ? slab(name, s.line + c0, t0, s.line + c1, t1, y0, y1, material, {false, false})
                    : slab(name, t0, s.line + c0, t1, s.line + c1, y0, y1, material, {false, false});
}

/// The paint of a street `length` long along Z, centred on the origin.
json streetMarks(float length, float halfWidth) {
    MeshBuilder m;
    m.inside = {0, -1, 0};
    const float t0 = -length / 2, t1 = length / 2;
    for (float t = t0 + 7; t + 3 <= t1 - 7; t += 9) flatQuad(m, -0.08f, t, 0.08f, t + 3);
    if (length > 14)
        for (float side : {-1.0f, 1.0f}) {
            const float c = side * (halfWidth - 0.55f);
            flatQuad(m, c - 0.07f, t0 + 5.5f, c + 0.07f, t1 - 5.5f);
        }
    if (m.v.empty()) return nullptr;
    return m.component(("marks_" + num(static_cast<int>(std::lround(length * 10)))).c_str());
}


}  // namespace

json streets() {
    json g = group("Streets");
    json asphalt = group("Asphalt"), paint = group("Markings"), paving = group("Pavements");
    std::map<int, json> markMeshes;  // by length in tenths of a metre
    int n = 0;
    for (const L::P2& j : L::junctions()) {
        const float h = L::kRoadWidth / 2;
        add(asphalt, slab("Junction_" + num(n++), j.x - h, j.z - h, j.x + h, j.z + h, L::kGroundTop, kAsphaltTop, "asphalt",
                          {false, false}));
    }
    n = 0;
    int m = 0;
    for (const Span& s : spans()) {
        const std::string id = num(n++);
        const float hw = s.width / 2;
        add(asphalt, spanSlab(s, "Street_" + id, s.t0, s.t1, -hw, hw, L::kGroundTop, kAsphaltTop, "asphalt"));
        // Dashes down the middle and solid lines along the edges, clear of the crossings: one
        // mesh for every length of street, laid along Z and turned for streets along X.
        const int len = static_cast<int>(std::lround((s.t1 - s.t0) * 10));
        const std::string mesh = "marks_" + num(len);
        if (!markMeshes.count(len)) markMeshes[len] = streetMarks(s.t1 - s.t0, hw);
        const float mid = (s.t0 + s.t1) / 2;
        Piece flatPiece;
        flatPiece.shadows = false;
        flatPiece.yaw = s.alongZ ? 0 : 90;
        if (!markMeshes[len].is_null())
            add(paint, shape("Marks_" + id, mesh, s.alongZ ? vec(s.line, kPaintY, mid) : vec(mid, kPaintY, s.line), vec(1, 1, 1),
                         "road_paint", flatPiece));
        if (insideDowntown(s.alongZ, s.line, s.t0, s.t1)) continue;
        // Pavements and kerbs on both sides of streets outside the grid.
        for (float side : {-1.0f, 1.0f}) {
            const float c0 = side * hw, c1 = side * (hw + L::kPavement);
            add(paving, spanSlab(s, "Walk_" + num(m++), s.t0, s.t1, std::min(c0, c1), std::max(c0, c1), L::kGroundTop,
                                 kPavementTop, "pavement"));
            const float k1 = side * (hw + kKerbWidth);
            add(paving, spanSlab(s, "Kerb_" + num(m++), s.t0, s.t1, std::min(c0, k1), std::max(c0, k1), L::kGroundTop, kKerbTop,
                                 "kerb"));
        }
    }
    // Zebra crossings: white bars across the street, 3 m deep.
    n = 0;
    {
        MeshBuilder zebra;
        zebra.inside = {0, -1, 0};
        for (float o = -L::kRoadWidth / 2 + 1.2f; o <= L::kRoadWidth / 2 - 1.1f; o += 1.6f) flatQuad(zebra, o - 0.4f, -1.5f, o + 0.4f, 1.5f);
        paint["components"] = json::array({zebra.component("zebra")});
        for (const auto& [len, mesh] : markMeshes)
            if (!mesh.is_null()) paint["components"].push_back(mesh);
    }
    for (const L::Crossing& c : L::crossings()) {
        Piece flatPiece;
        flatPiece.shadows = false;
        flatPiece.yaw = c.acrossX ? 0 : 90;
        add(paint, shape("Zebra_" + num(n++), "zebra", vec(c.centre.x, kPaintY, c.centre.z), vec(1, 1, 1), "road_paint", flatPiece));
    }
    // The grid's blocks are paved from kerb to kerb; the two squares have a plaza's paving.
    const float hw = L::kRoadWidth / 2;
    for (int i = 0; i < L::kBlocksX; ++i)
        for (int j = 0; j < L::kBlocksZ; ++j) {
            const float x0 = L::gridX(i) + hw, x1 = L::gridX(i + 1) - hw, z0 = L::gridZ(j) + hw, z1 = L::gridZ(j + 1) - hw;
            bool square = false;
            for (const auto& b : L::kOpenBlocks) square |= b[0] == i && b[1] == j;
            const char* floor = square ? "plaza" : i < L::kOldTownColumns ? "pavement_old" : "pavement";
            const std::string id = num(i) + "_" + num(j);
            add(paving, slab("Block_" + id, x0, z0, x1, z1, L::kGroundTop, kPavementTop, floor, {false, false}));
            add(paving, slab("KerbS_" + id, x0, z0, x1, z0 + kKerbWidth, L::kGroundTop, kKerbTop, "kerb", {false, false}));
            add(paving, slab("KerbN_" + id, x0, z1 - kKerbWidth, x1, z1, L::kGroundTop, kKerbTop, "kerb", {false, false}));
            add(paving, slab("KerbW_" + id, x0, z0, x0 + kKerbWidth, z1, L::kGroundTop, kKerbTop, "kerb", {false, false}));
            add(paving, slab("KerbE_" + id, x1 - kKerbWidth, z0, x1, z1, L::kGroundTop, kKerbTop, "kerb", {false, false}));
        }
    // The grid's outer streets have a pavement on their far side too, open where a street leaves.
    const float lo = L::gridX(0) - hw - L::kPavement, hi = L::gridX(L::kBlocksX) + hw + L::kPavement;
    const float zlo = L::gridZ(0) - hw - L::kPavement, zhi = L::gridZ(L::kBlocksZ) + hw + L::kPavement;
    auto outer = [&](const std::string& name, bool alongZ, float c0, float c1, float t0, float t1, const char* floor) {
        std::vector<float> cuts = {t0};
        for (const L::Road& r : L::roads()) {
            // A street that leaves the grid across this pavement.
            const bool crosses = alongZ ? (r.a.z == r.b.z && std::min(r.a.x, r.b.x) < c0 && std::max(r.a.x, r.b.x) > c1)
                                        : (r.a.x == r.b.x && std::min(r.a.z, r.b.z) < c0 && std::max(r.a.z, r.b.z) > c1);
            const float at = alongZ ? r.a.z : r.a.x;
            if (crosses && at > t0 && at < t1) cuts.push_back(alongZ ? r.a.z - r.width / 2 : r.a.x - r.width / 2),
                         cuts.push_back(alongZ ? r.a.z + r.width / 2 : r.a.x + r.width / 2);
        }
        cuts.push_back(t1);
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 0; k + 1 < cuts.size(); k += 2) {
            const std::string id = name + "_" + num(static_cast<int>(k / 2));
            if (alongZ) add(paving, slab(id, c0, cuts[k], c1, cuts[k + 1], L::kGroundTop, kPavementTop, floor, {false, false}));
            else add(paving, slab(id, cuts[k], c0, cuts[k + 1], c1, L::kGroundTop, kPavementTop, floor, {false, false}));
        }
    };
    outer("OuterW", true, lo, lo + L::kPavement, zlo, zhi, "pavement_old");
    outer("OuterE", true, hi - L::kPavement, hi, zlo, zhi, "pavement");
    outer("OuterS", false, zlo, zlo + L::kPavement, lo + L::kPavement, hi - L::kPavement, "pavement");
    outer("OuterN", false, zhi - L::kPavement, zhi, lo + L::kPavement, hi - L::kPavement, "pavement");
    add(g, asphalt);
    add(g, paint);
    add(g, paving);
    return g;
}

}  // namespace citygen
