#pragma once
// Small mesh building kit of the car generator: indexed triangles whose corners a, b, c give
// (b-a)x(c-a) pointing outwards, which is the order the game's meshes use.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace cargen {

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalize(V3 a) {
    const float l = length(a);
    return l > 1e-9f ? a * (1 / l) : V3{0, 1, 0};
}

/// A point of a side outline: z along the car, y up.
struct P2 {
    float z = 0, y = 0;
};

class Mesh {
public:
    void tri(V3 a, V3 b, V3 c);
    void quad(V3 a, V3 b, V3 c, V3 d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    /// A quad seen from both sides (glass panes).
    void pane(V3 a, V3 b, V3 c, V3 d) {
        quad(a, b, c, d);
        quad(a, d, c, b);
    }
    /// A convex solid from a convex section ring at `from` and the same ring moved by `along`.
    void prism(const std::vector<V3>& ring, V3 along);
    /// Solid between rings of the same size (a loft); ends closed by fans. Rings run the same way round.
    void loft(const std::vector<std::vector<V3>>& rings, bool capEnds = true);
    /// An axis-aligned box.
    void box(V3 centre, V3 size);
    /// A box along the segment a..b with the given cross size; `up` orients it.
    void beam(V3 a, V3 b, float width, float height, V3 up = {0, 1, 0});
    /// Extrudes a side outline (any simple polygon in z/y) between x = x0 and x = x1 (x0 < x1).
    /// `edge` can route a side strip into another mesh (wheel wells).
    void extrudeSide(const std::vector<P2>& outline, float x0, float x1,
                     const std::function<Mesh*(size_t edge)>& edge = nullptr);
    /// A surface of revolution about the X axis through profile points (x, radius), closed by
    /// the profile's own ends; `segments` round, starting at angle `phase`.
    void latheX(const std::vector<std::pair<float, float>>& profile, int segments, float phase = 0);
    void append(const Mesh& other);
    /// Every vertex through f (a placement); f must keep handedness.
    void transform(const std::function<V3(V3)>& f);

    /// 6 x signed volume: above 0 when the faces of a closed mesh point out.
    float signedVolume6() const;
    bool empty() const { return tris_.empty(); }
    const std::vector<V3>& vertices() const { return verts_; }
    const std::vector<int>& triangles() const { return tris_; }

private:
    int vertex(V3 v);
    std::vector<V3> verts_;
    std::vector<int> tris_;
    std::map<std::tuple<long, long, long>, int> index_;
};

/// Triangulates a simple polygon (counter-clockwise in its own 2D plane) by ear clipping;
/// returns index triples in the same counter-clockwise order.
std::vector<int> triangulate(const std::vector<P2>& polygon);
/// Twice the signed area; above 0 when counter-clockwise in (z, y).
float area2(const std::vector<P2>& polygon);

}  // namespace cargen
