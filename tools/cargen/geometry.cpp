/*
 * Turns outlines, rings and profiles into triangle meshes that share welded vertices. Triangles
 * enter a mesh through tri(), which finds or adds corners with vertex(), keeping the vertex list,
 * triangle list and lookup index in step. loft() and latheX() build in a temporary mesh, turn
 * closed shapes outwards and append the result; prism(), box() and beam() lead into loft().
 * extrudeSide() instead cuts its outline with triangulate(), fixes the winding itself and can send
 * its walls to other meshes.
 */
#include "geometry.h"

#include <algorithm>
#include <stdexcept>

namespace cargen {

namespace {
constexpr float kQuant = 10000.0f;  // vertices closer than 0.1 mm are one

float cross2(P2 o, P2 a, P2 b) { return (a.z - o.z) * (b.y - o.y) - (a.y - o.y) * (b.z - o.z); }

// Needs a, b, c counter-clockwise. A point on an edge counts as outside, so it does not block an
// ear in triangulate().
bool inside(P2 p, P2 a, P2 b, P2 c) {
    return cross2(a, b, p) > 0 && cross2(b, c, p) > 0 && cross2(c, a, p) > 0;
}

// Closed solids come out with their faces outwards whichever way their rings ran.
void orientOut(Mesh& m) {
    if (m.signedVolume6() >= 0) return;
    Mesh flipped;
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (size_t i = 0; i < t.size(); i += 3)
        flipped.tri(v[size_t(t[i])], v[size_t(t[i + 2])], v[size_t(t[i + 1])]);
    m = flipped;
}
}  // namespace

int Mesh::vertex(V3 v) {
    // The key is a grid cell: 0.85 becomes 8500. The first position stored for a cell stands for
    // later ones.
    const auto key = std::make_tuple(std::lround(v.x * kQuant), std::lround(v.y * kQuant), std::lround(v.z * kQuant));
    const auto it = index_.find(key);
    if (it != index_.end()) return it->second;
    verts_.push_back(v);
    const int i = int(verts_.size()) - 1;
    index_.emplace(key, i);
    return i;
}

void Mesh::tri(V3 a, V3 b, V3 c) {
    if (length(cross(b - a, c - a)) < 1e-9f) return;  // no sliver with a made-up normal
    const int ia = vertex(a), ib = vertex(b), ic = vertex(c);
    // Welding can merge two corners of a triangle that passed the area test.
    if (ia == ib || ib == ic || ia == ic) return;
    tris_.insert(tris_.end(), {ia, ib, ic});
}

// Going through tri() welds the seams between both meshes. `other` must be a different mesh, or
// the loop would chase a list that it keeps growing.
void Mesh::append(const Mesh& other) {
    const auto& v = other.vertices();
    const auto& t = other.triangles();
    for (size_t i = 0; i < t.size(); i += 3) tri(v[size_t(t[i])], v[size_t(t[i + 1])], v[size_t(t[i + 2])]);
}

// Rebuilds the mesh because the index is keyed by the old positions. Winding is carried over, so f
// may rotate or move points, but a mirroring f would turn the faces inside out.
void Mesh::transform(const std::function<V3(V3)>& f) {
    Mesh out;
    for (size_t i = 0; i < tris_.size(); i += 3)
        out.tri(f(verts_[size_t(tris_[i])]), f(verts_[size_t(tris_[i + 1])]), f(verts_[size_t(tris_[i + 2])]));
    *this = out;
}

// Six times the volume, summed over tetrahedra from the origin. The sign tells the facing for
// closed surfaces; for an open one it depends on where the mesh lies.
float Mesh::signedVolume6() const {
    float v = 0;
    for (size_t i = 0; i < tris_.size(); i += 3)
        v += dot(verts_[size_t(tris_[i])], cross(verts_[size_t(tris_[i + 1])], verts_[size_t(tris_[i + 2])]));
    return v;
}

// Rings need equal point counts, in matching order. The caps are fans from point 0, so capped end
// rings should be convex.
void Mesh::loft(const std::vector<std::vector<V3>>& rings, bool capEnds) {
    Mesh part;
    const size_t n = rings.front().size();
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            part.quad(rings[r][i], rings[r + 1][i], rings[r + 1][j], rings[r][j]);
        }
    }
    if (capEnds) {
        for (size_t i = 1; i + 1 < n; ++i) {
            part.tri(rings.front()[0], rings.front()[i], rings.front()[i + 1]);
            part.tri(rings.back()[0], rings.back()[i + 1], rings.back()[i]);
        }
        orientOut(part);
    }
    append(part);
}

void Mesh::prism(const std::vector<V3>& ring, V3 along) {
    std::vector<V3> far;
    for (V3 p : ring) far.push_back(p + along);
    loft({ring, far});
}

void Mesh::box(V3 c, V3 s) {
    const V3 h = s * 0.5f;
    prism({{c.x - h.x, c.y - h.y, c.z - h.z}, {c.x - h.x, c.y + h.y, c.z - h.z}, {c.x - h.x, c.y + h.y, c.z + h.z},
           {c.x - h.x, c.y - h.y, c.z + h.z}},
          {s.x, 0, 0});
}

void Mesh::beam(V3 a, V3 b, float width, float height, V3 up) {
    const V3 d = normalize(b - a);
    V3 side = cross(d, up);
    // A beam parallel to `up` has no sideways direction, so X stands in; the beam must not run
    // along X as well.
    if (length(side) < 1e-6f) side = cross(d, V3{1, 0, 0});
    side = normalize(side) * (width / 2);
    const V3 u = normalize(cross(side, d)) * (height / 2);
    prism({a - side - u, a + side - u, a + side + u, a - side + u}, b - a);
}

float area2(const std::vector<P2>& poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P2 p = poly[i], q = poly[(i + 1) % poly.size()];
        a += p.z * q.y - q.z * p.y;
    }
    return a;
}

// Ear clipping: cuts off a convex corner with no other point inside, until three remain. Needs at
// least three points, counter-clockwise; n points give n - 2 triangles, so the sedan's 32-point
// outline gives 30 per side.
std::vector<int> triangulate(const std::vector<P2>& poly) {
    std::vector<int> left(poly.size());
    for (size_t i = 0; i < poly.size(); ++i) left[i] = int(i);
    std::vector<int> out;
    while (left.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            const int a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
            if (cross2(poly[size_t(a)], poly[size_t(b)], poly[size_t(c)]) <= 1e-9f) continue;
            bool empty = true;
            for (int k : left) {
                if (k != a && k != b && k != c && inside(poly[size_t(k)], poly[size_t(a)], poly[size_t(b)], poly[size_t(c)])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            left.erase(left.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) throw std::runtime_error("outline is not a simple polygon");
    }
    out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

// Needs x0 < x1 for the faces to point outwards, which is why left-hand doors pass -x1 and -x0.
// The end faces stay in this mesh whatever `edge` returns.
void Mesh::extrudeSide(const std::vector<P2>& outlineIn, float x0, float x1,
                       const std::function<Mesh*(size_t edge)>& edge) {
    std::vector<P2> outline = outlineIn;
    const bool reversed = area2(outline) < 0;
    if (reversed) std::reverse(outline.begin(), outline.end());
    const std::vector<int> t = triangulate(outline);
    auto at = [&](float x, size_t i) { return V3{x, outline[i].y, outline[i].z}; };
    for (size_t i = 0; i < t.size(); i += 3) {
        const size_t a = size_t(t[i]), b = size_t(t[i + 1]), c = size_t(t[i + 2]);
        tri(at(x0, a), at(x0, b), at(x0, c));  // counter-clockwise in (z, y) faces -X
        tri(at(x1, a), at(x1, c), at(x1, b));
    }
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // Reversed edge i joins the caller's points n-1-i and n-2-i. With n = 4, edge 0 is the
        // caller's edge 2, and the closing edge 3 stays 3.
        const size_t original = reversed ? (2 * n - 2 - i) % n : i;  // the caller's edge number
        Mesh* target = edge ? edge(original) : nullptr;
        (target ? *target : *this).quad(at(x0, i), at(x1, i), at(x1, j), at(x0, j));
    }
}

// Profile pairs are (x, radius). The last segment ends a full turn from the first and relies on
// welding to close the seam. The profile should start and end on the axis, or return to its first
// point, for the outward test to hold.
void Mesh::latheX(const std::vector<std::pair<float, float>>& profile, int segments, float phase) {
    Mesh part;
    auto at = [&](size_t i, int s) {
        const float a = phase + float(s) / float(segments) * 6.2831853f;
        return V3{profile[i].first, profile[i].second * std::cos(a), profile[i].second * std::sin(a)};
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < segments; ++s) part.quad(at(i, s), at(i + 1, s), at(i + 1, s + 1), at(i, s + 1));
    orientOut(part);
    append(part);
}

}  // namespace cargen
