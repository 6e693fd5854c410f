#pragma once
// Small builders the city generator puts its scene objects together with: boxes and planes that
// never move (merged into the renderer's cell batches), grouped by district.
#include <array>
#include <cmath>
#include <vector>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "gen/city_layout.h"

namespace citygen {

using nlohmann::json;
namespace L = gen::layout;

inline json vec(float x, float y, float z) { return json::array({x, y, z}); }

/// Options of a static piece: a solid collider, the shadow it casts, a turn about Y.
struct Piece {
    bool collider = false;
    bool shadows = true;
    float yaw = 0;  ///< Degrees; solid pieces stay upright and unturned (the city tests read them as boxes).
    int layer = 0;  ///< kDetailLayer for small things: the main camera draws them less far, the minimap not at all.
};

/// The culling layer of street furniture, paint and gardens.
inline constexpr int kDetailLayer = 1;

inline json renderer(const std::string& mesh, const std::string& material, bool shadows, int layer = 0) {
    json f = {{"mesh", mesh}, {"material", material}, {"isStatic", true}};
    if (!shadows) f["castShadows"] = false;
    if (layer) f["layer"] = layer;
    return {{"type", "MeshRenderer"}, {"fields", f}};
}

/// An object drawing `mesh` at `pos` scaled by `size`.
inline json shape(const std::string& name, const std::string& mesh, json pos, json size, const std::string& material,
                  const Piece& p = {}) {
    json o = {{"name", name}, {"position", std::move(pos)}, {"scale", std::move(size)}};
    if (p.yaw != 0) o["rotation"] = vec(0, p.yaw, 0);
    json comps = json::array({renderer(mesh, material, p.shadows, p.layer)});
    if (p.collider) comps.push_back({{"type", "BoxCollider"}});
    o["components"] = comps;
    return o;
}

/// A box from its footprint and its bottom and top heights.
inline json slab(const std::string& name, float x0, float z0, float x1, float z1, float y0, float y1,
                 const std::string& material, const Piece& p = {}) {
    return shape(name, "box", vec((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2), vec(x1 - x0, y1 - y0, z1 - z0), material, p);
}

/// A flat mark on the ground (paint, sand, a lawn): the built-in plane is 10 m a side.
inline json flat(const std::string& name, float cx, float cz, float sizeX, float sizeZ, float y, const std::string& material,
                 float yaw = 0) {
    Piece p;
    p.shadows = false;
    p.yaw = yaw;
    return shape(name, "plane", vec(cx, y, cz), vec(sizeX / 10, 1, sizeZ / 10), material, p);
}

/// A stretch of street (along Z at x = line, or along X at z = line, from lo to hi) lies inside
/// the downtown grid, whose blocks are paved kerb to kerb.
inline bool insideDowntown(bool alongZ, float line, float lo, float hi) {
    const L::Rect& d = L::kDowntown;
    return alongZ ? (line >= d.x0 && line <= d.x1 && lo >= d.z0 && hi <= d.z1)
                  : (line >= d.z0 && line <= d.z1 && lo >= d.x0 && hi <= d.x1);
}

/// Puts the renderers of every object whose name passes `pick`, and of everything under it, on
/// kDetailLayer.
template <class Pick>
void markDetail(json& o, const Pick& pick, bool under = false) {
    const bool mine = under || pick(o.value("name", std::string()));
    if (mine && o.contains("components"))
        for (auto& c : o["components"])
            if (c["type"] == "MeshRenderer") c["fields"]["layer"] = kDetailLayer;
    if (o.contains("children"))
        for (auto& ch : o["children"]) markDetail(ch, pick, mine);
}

inline json group(const std::string& name) { return {{"name", name}, {"children", json::array()}}; }

inline void add(json& g, json o) { g["children"].push_back(std::move(o)); }

inline std::string num(int n) { return std::to_string(n); }

/// Distance squared in the ground plane (squares, not std::hypot: its last bit may differ
/// from one C library to the next).
inline float dist2(float ax, float az, float bx, float bz) {
    const float dx = ax - bx, dz = az - bz;
    return dx * dx + dz * dz;
}

// A mesh from corners and triangles, each triangle turned so it faces away from `inside`
// (the renderer draws clockwise faces).
struct MeshBuilder {
    json vertices = json::array(), triangles = json::array();
    std::vector<std::array<float, 3>> v;
    std::array<float, 3> inside{0, 0, 0};

    int at(float x, float y, float z) {
        v.push_back({x, y, z});
        vertices.push_back(vec(x, y, z));
        return static_cast<int>(v.size()) - 1;
    }
    void tri(int a, int b, int c) {
        auto sub = [&](int p, int q) { return std::array<float, 3>{v[p][0] - v[q][0], v[p][1] - v[q][1], v[p][2] - v[q][2]}; };
        const auto e1 = sub(b, a), e2 = sub(c, a);
        const std::array<float, 3> n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        float out = 0;
        for (int k = 0; k < 3; ++k) out += n[k] * ((v[a][k] + v[b][k] + v[c][k]) / 3 - inside[k]);
        if (out < 0) std::swap(b, c);
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    }
    json component(const char* name) const {
        return {{"type", "MeshShape"}, {"fields", {{"meshName", name}, {"vertices", vertices}, {"triangles", triangles}}}};
    }
};

/// A flat quad facing up on the mesh's ground (y 0), from its corners along X and Z.
inline void flatQuad(MeshBuilder& m, float x0, float z0, float x1, float z1) {
    const int a = m.at(x0, 0, z0), b = m.at(x1, 0, z0), c = m.at(x1, 0, z1), d = m.at(x0, 0, z1);
    m.tri(a, b, c);
    m.tri(a, c, d);
}

}  // namespace citygen
