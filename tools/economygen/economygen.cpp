// Writes the city's economy as a scene fragment (economy.json in OUT_DIR, beside the world.json
// whose buildings it keeps clear of): the money spawn
// points along pavements, squares, the park and the shore with the coin they put out, the
// twenty secret packs, the house dealer on the start square, the three homes for sale with
// their sellers, markers and minimap icons, and the owners' name plates. Deterministic: the
// same seed gives the same file on every machine.
//
//     economygen SCHEMA.json OUT_DIR      (tools/regen runs it)
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gen/city_layout.h"
#include "gen/city_paths.h"
#include "gen/portable_random.h"
#include "gen/scene_file.h"

using nlohmann::json;
namespace L = gen::layout;

namespace {

// Coins and packs add their own lift to this level. Homes, the dealer and the sellers put their
// root on it and measure their parts from there, so y = 0 inside those models is the ground.
constexpr float kGround = L::kGroundTop;
/// A coin floats at walking and bonnet height, so both the player and the car touch it.
constexpr float kCoinHeight = 0.9f;
// Height of a pack's centre. The box is 0.6 m tall, so its underside hangs 0.55 - 0.3 = 0.25 m
// above the ground.
constexpr float kPackHeight = 0.55f;

json vec(float x, float y, float z) { return json::array({x, y, z}); }
json vec(float x, float y) { return json::array({x, y}); }

// The two flags are written only when they leave the usual case, so a plain part carries just its
// mesh and material. Both names are looked up among the shapes and materials of the scene, so they
// must match what is defined there.
json renderer(const std::string& mesh, const std::string& material, bool isStatic = false, bool shadows = true) {
    json f = {{"mesh", mesh}, {"material", material}};
    if (isStatic) f["isStatic"] = true;
    if (!shadows) f["castShadows"] = false;
    return {{"type", "MeshRenderer"}, {"fields", f}};
}

/// A shaped part: a mesh at a local place, with an optional solid box of its own size.
json part(const std::string& name, json pos, json scale, const std::string& mesh, const std::string& material,
          bool solid = false, bool isStatic = true, json rot = nullptr) {
    // isStatic defaults to true, which suits walls and trees. Anything that spins, bobs or gets
    // picked up has to pass false, as the coin, pack and marker parts do.
    json o = {{"name", name}, {"position", pos}, {"scale", scale}};
    // A null rotation leaves the key out altogether instead of writing a rotation of zero.
    if (!rot.is_null()) o["rotation"] = rot;
    json comps = json::array({renderer(mesh, material, isStatic)});
    // The collider gets no fields of its own: the part's scale gives it its size, so resizing a
    // solid part resizes what the player bumps into.
    if (solid) comps.push_back({{"type", "BoxCollider"}});
    o["components"] = comps;
    return o;
}

json boxPart(const std::string& name, float x, float y, float z, float sx, float sy, float sz, const std::string& material,
             bool solid = false, bool isStatic = true) {
    return part(name, vec(x, y, z), vec(sx, sy, sz), "box", material, solid, isStatic);
}

json material(const std::string& name, const std::string& color, bool unlit = false, bool overlay = false) {
    json f = {{"materialName", name}, {"color", color}};
    if (unlit) f["unlit"] = true;
    if (overlay) f["overlay"] = true;
    return {{"type", "MaterialDefinition"}, {"fields", f}};
}

// ---- meshes ------------------------------------------------------------------------------------

struct MeshBuild {
    std::vector<json> vertices;
    std::vector<int> triangles;

    // Returns the index that tri() and quad() take. Equal positions are not merged, so a caller
    // that wants two faces to share a corner must reuse the index.
    int add(float x, float y, float z) {
        vertices.push_back(vec(x, y, z));
        return static_cast<int>(vertices.size()) - 1;
    }
    // Vertices are held as json arrays ready for output, so a coordinate is converted back to
    // float here. k is 0, 1 or 2 for x, y or z; neither index is checked.
    float at(int i, int k) const { return vertices[static_cast<size_t>(i)][static_cast<size_t>(k)].get<float>(); }
    /// A triangle whose front faces `out` (the renderer wants (b-a)x(c-a) pointing outwards).
    void tri(int a, int b, int c, float ox, float oy, float oz) {
        // The hint (ox, oy, oz) needs only to point to the outer side; its length does not matter.
        // Take a = (0,0,0), b = (1,0,0), c = (0,0,1) with the hint up: the cross product is
        // (0,-1,0), the dot product is negative, and b and c are swapped so that the face looks
        // up. Callers may therefore list corners in either direction.
        const float ux = at(b, 0) - at(a, 0), uy = at(b, 1) - at(a, 1), uz = at(b, 2) - at(a, 2);
        const float vx = at(c, 0) - at(a, 0), vy = at(c, 1) - at(a, 1), vz = at(c, 2) - at(a, 2);
        const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        if (nx * ox + ny * oy + nz * oz < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    // The corners must go round the edge in order, because the quad is cut along a to c. Given in
    // zigzag order, the two halves would overlap and leave a hole. Both halves get the same hint,
    // so the four points should lie in one plane.
    void quad(int a, int b, int c, int d, float ox, float oy, float oz) {
        tri(a, b, c, ox, oy, oz);
        tri(a, c, d, ox, oy, oz);
    }
    // Gives a component that defines the mesh under a name. It draws nothing by itself; renderers
    // refer to it by that name.
    json shape(const std::string& name) const {
        return {{"type", "MeshShape"}, {"fields", {{"meshName", name}, {"vertices", vertices}, {"triangles", triangles}}}};
    }
};

/// A flat-topped prism over a star-shaped outline in the X/Z plane (counter-clockwise), from
/// y0 to y1: the gear of a gold part, the minimap's house.
MeshBuild prism(const std::vector<L::P2>& outline, float y0, float y1) {
    // Both caps are fans around a centre point on the Y axis, so the origin must lie inside the
    // outline with a free line to each corner. An outline of n points gives 2n + 2 vertices and 4n
    // triangles.
    MeshBuild m;
    const int n = static_cast<int>(outline.size());
    const int cBottom = m.add(0, y0, 0), cTop = m.add(0, y1, 0);
    std::vector<int> bottom, top;
    for (const L::P2& p : outline) {
        bottom.push_back(m.add(p.x, y0, p.z));
        top.push_back(m.add(p.x, y1, p.z));
    }
    for (int i = 0; i < n; ++i) {
        // The modulo joins the last corner back to the first and closes the side wall.
        const int j = (i + 1) % n;
        const float dx = outline[j].x - outline[i].x, dz = outline[j].z - outline[i].z;
        // The side's outward hint is the edge turned a quarter: (dz, 0, -dx). For an edge running
        // from (-7,-7) to (7,-7), dx = 14 and dz = 0, so the hint is (0, 0, -14), away from the
        // middle. This holds for a counter-clockwise outline only; a clockwise one would turn the
        // sides inwards, while the caps have fixed hints and would stay right.
        m.quad(bottom[i], bottom[j], top[j], top[i], dz, 0, -dx);
        m.tri(cTop, top[i], top[j], 0, 1, 0);
        m.tri(cBottom, bottom[i], bottom[j], 0, -1, 0);
    }
    return m;
}

// Builds the outline tooth by tooth and hands it to prism(), which gives a wheel lying flat with
// its axis along Y, from -half to half. Users that want it upright have to rotate it, as
// coinTemplate() does.
MeshBuild gear(int teeth, float inner, float outer, float half) {
    std::vector<L::P2> outline;
    for (int t = 0; t < teeth; ++t) {
        // Four corners a tooth: root, tip, tip, root.
        const float fracs[4] = {0.0f, 0.18f, 0.5f, 0.68f};
        // Paired with the fractions above. With ten teeth a tooth takes 36 degrees: root at 0, tip
        // from 6.48 to 18, root again at 24.48, then a flat valley until the next tooth at 36. The
        // fractions must rise and stay below 1 to keep the outline counter-clockwise.
        const float radii[4] = {inner, outer, outer, inner};
        for (int k = 0; k < 4; ++k) {
            const float a = (static_cast<float>(t) + fracs[k]) * 6.2831853f / static_cast<float>(teeth);
            outline.push_back({radii[k] * std::cos(a), radii[k] * std::sin(a)});
        }
    }
    return prism(outline, -half, half);
}

/// A gable roof over x in [-hx, hx], z in [-hz, hz], ridge along X at height h.
MeshBuild gableRoof(float hx, float hz, float h) {
    MeshBuild m;
    // The eaves lie at y = 0, so the part using this mesh is placed at the height of the wall
    // tops. The two ridge ends are shared by slopes and gables.
    const int a = m.add(-hx, 0, -hz), b = m.add(hx, 0, -hz), c = m.add(hx, 0, hz), d = m.add(-hx, 0, hz);
    const int r0 = m.add(-hx, h, 0), r1 = m.add(hx, h, 0);
    // A slope rises h over a run of hz, so the direction square to it is hz upwards and h
    // outwards. That is where the hints (0, hz, -h) and (0, hz, h) come from.
    m.quad(a, b, r1, r0, 0, hz, -h);  // back slope
    m.quad(d, c, r1, r0, 0, hz, h);   // front slope
    m.tri(a, d, r0, -1, 0, 0);
    m.tri(b, c, r1, 1, 0, 0);
    m.quad(a, b, c, d, 0, -1, 0);
    return m;
}

/// A downward arrow floating over a place to go to.
MeshBuild markerArrow() {
    MeshBuild m;
    const float w = 0.45f;
    // The tip is the mesh's origin, so an object's position is the point the arrow touches, and
    // the body reaches one metre up from there.
    const int tip = m.add(0, 0, 0);
    const int p[4] = {m.add(-w, 1.0f, -w), m.add(w, 1.0f, -w), m.add(w, 1.0f, w), m.add(-w, 1.0f, w)};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        // The middle of the upper edge gives the outward direction of this side. The small
        // downward share in the hint matches the sides, which lean under towards the tip.
        const float ox = (m.at(p[i], 0) + m.at(p[j], 0)) / 2, oz = (m.at(p[i], 2) + m.at(p[j], 2)) / 2;
        m.tri(tip, p[i], p[j], ox, -0.3f, oz);
    }
    m.quad(p[0], p[1], p[2], p[3], 0, 1, 0);
    return m;
}

// The corners run counter-clockwise around the origin, as prism() needs. With s = 7 the house is
// 14 wide and reaches from z = -7 to the roof's point at 8.4.
std::vector<L::P2> houseOutline(float s) {
    // A house seen from above, the roof's point north: the minimap's seller icon.
    return {{-s, -s}, {s, -s}, {s, 0.3f * s}, {0, 1.2f * s}, {-s, 0.3f * s}};
}

// One object that holds the shared materials and meshes for the rest of the fragment. The other
// builders name them by string, so renaming an entry means changing its users too.
json looks() {
    json comps = json::array({
        material("coin_gold", "#f2b51dff"),
        material("coin_face", "#ffd85aff"),
        material("coin_glow", "#ffe06a40", true),
        material("gold_part", "#e08a1eff"),
        material("gold_part_hub", "#ffd27aff"),
        material("gold_glow", "#ff9d2a48", true),
        material("pack_box", "#6a3aa2ff"),
        material("pack_ribbon", "#ffd23fff"),
        material("marker_ring", "#3fd0ff60", true),
        material("marker_beam", "#3fd0ff26", true),
        material("marker_arrow", "#3fd0ffff", true),
        material("dealer_arrow", "#ffd23fff", true),
        material("minimap_seller", "#39e07aff", true, true),
        material("plate_board", "#2b2118ff"),
        material("plate_post", "#5b4632ff"),
        material("window_glass", "#7fa9c9ff"),
        material("window_lit", "#ffd98aff", true),
        material("door_wood", "#6b4226ff"),
        material("house_cream", "#efe2bfff"),
        material("house_roof", "#a4432dff"),
        material("house_trim", "#f7f4eaff"),
        material("house_stone", "#b9b2a5ff"),
        material("fence_white", "#f1efe6ff"),
        material("lawn", "#7fb35aff"),
        material("tree_trunk", "#6b4a2eff"),
        material("tree_crown", "#3f8a3aff"),
        material("apartment_wall", "#c7cbd3ff"),
        material("apartment_band", "#8e96a3ff"),
        material("apartment_balcony", "#e9eaedff"),
        material("dorm_wall", "#cf9f72ff"),
        material("dorm_band", "#a47048ff"),
        material("canopy", "#39424fff"),
    });
    // Ten teeth of four corners make a 40-point outline, hence 82 vertices and 160 triangles.
    comps.push_back(gear(10, 0.32f, 0.45f, 0.07f).shape("gold_gear"));
    // Tied to the country house: its walls are 14 by 10, half of that is 7 by 5, and 8 by 6 leaves
    // an overhang of one metre all round. If the walls change size, this has to follow.
    comps.push_back(gableRoof(8.0f, 6.0f, 3.4f).shape("roof_country_house"));
    comps.push_back(markerArrow().shape("marker_arrow"));
    // Almost flat, since it is a sign on the minimap. One unit is one metre here, as the icon is
    // placed without a scale.
    comps.push_back(prism(houseOutline(7), 0, 0.1f).shape("minimap_house"));
    return {{"name", "Economy_looks"}, {"components", comps}};
}

// ---- coins ---------------------------------------------------------------------------------------

json sparkle(const std::string& color, float size, float rate) {
    // A slow, endless glitter. The live count settles at rate times lifetime: 7 a second for 1.2
    // seconds is about 8, which stays under the cap of 12. A much higher rate would run into that
    // cap.
    return {{"type", "ParticleSystem"},
            {"fields",
             {{"playOnAwake", true}, {"emissionRate", rate}, {"lifetime", 1.2}, {"speed", 0.35}, {"size", size},
              {"endSize", size * 0.3f}, {"color", color}, {"endColor", "#ffffff00"}, {"spread", 180}, {"maxParticles", 12}}}};
}

json coinTemplate() {
    // The money look and the gold look both sit in the template switched off, as do their glows,
    // and the moneta component below is given the paths of all four. The flat cylinders are turned
    // 90 degrees about X so that the coin stands on its edge.
    json money = {{"name", "Money"},
                  {"active", false},
                  {"children",
                   json::array({part("Coin_body", vec(0, 0, 0), vec(0.72f, 0.05f, 0.72f), "cylinder", "coin_gold", false, false,
                                     vec(90, 0, 0)),
                                part("Coin_face", vec(0, 0, 0), vec(0.52f, 0.056f, 0.52f), "cylinder", "coin_face", false, false,
                                     vec(90, 0, 0)),
                                boxPart("Coin_mark", 0, 0, 0, 0.09f, 0.3f, 0.13f, "coin_gold", false, false)})}};
    json gold = {{"name", "Gold_part"},
                 {"active", false},
                 {"children", json::array({part("Gear", vec(0, 0, 0), vec(1, 1, 1), "gold_gear", "gold_part", false, false, vec(90, 0, 0)),
                                           part("Hub", vec(0, 0, 0), vec(0.26f, 0.08f, 0.26f), "cylinder", "gold_part_hub", false,
                                                false, vec(90, 0, 0))})}};
    json moneyGlow = {{"name", "Money_glow"},
                      {"active", false},
                      {"components", json::array({renderer("sphere", "coin_glow", false, false), sparkle("#ffe680c0", 0.22f, 5)})},
                      {"scale", vec(1.2f, 1.2f, 1.2f)}};
    // The glows are siblings of Spin, not children, so the spinning and bobbing of the model does
    // not carry them along.
    json goldGlow = {{"name", "Gold_glow"},
                     {"active", false},
                     {"components", json::array({renderer("sphere", "gold_glow", false, false), sparkle("#ffb050d0", 0.26f, 7)})},
                     {"scale", vec(1.3f, 1.3f, 1.3f)}};
    // The "./" paths start at the coin itself, so each spawned coin finds its own parts. They must
    // follow the names of the children built above. Coin_pickup is the name of a template that
    // main() makes with pickupTemplate(). The trigger's radius of 0.9 is wider than the 0.72 coin,
    // so a near miss still collects it.
    return {{"name", "Coin"},
            {"components",
             json::array({{{"type", "moneta"},
                           {"fields",
                            {{"moneymodel", "./Spin/Money"},
                             {"goldpartmodel", "./Spin/Gold_part"},
                             {"moneyLight", "./Money_glow"},
                             {"goldpartLight", "./Gold_glow"},
                             {"ring_sound_destroy", "Coin_pickup"}}}},
                          {{"type", "SphereCollider"}, {"fields", {{"isTrigger", true}, {"radius", 0.9}}}},
                          {{"type", "SpinAnimation"},
                           {"fields", {{"target", "./Spin"}, {"degreesPerSecond", 160}, {"bobHeight", 0.12}, {"bobPeriod", 1.6}}}}})},
            {"children", json::array({{{"name", "Spin"}, {"children", json::array({money, gold})}}, moneyGlow, goldGlow})}};
}

// A one-shot burst with a sound, shared by coins and packs with a different clip and colour. At 90
// a second the cap of 36 is reached after 0.4 seconds, before the first particles die at 0.55, so
// the cap sets how thick the burst looks.
json pickupTemplate(const std::string& name, const std::string& clip, const std::string& color) {
    return {{"name", name},
            {"components",
             json::array({{{"type", "AudioSource"}, {"fields", {{"volume", 0.9}}}},
                          {{"type", "money_ring_destroy"}, {"fields", {{"money_ring", clip}}}},
                          {{"type", "ParticleSystem"},
                           {"fields",
                            {{"playOnAwake", true}, {"emissionRate", 90}, {"lifetime", 0.55}, {"speed", 3.2}, {"size", 0.14},
                             {"endSize", 0.04}, {"color", color}, {"endColor", "#ffffff00"}, {"spread", 180}, {"gravity", 5},
                             {"maxParticles", 36}}}}})}};
}

// The squared distance; callers compare it with a squared radius or gap and so need no root.
float dist2(L::P2 a, L::P2 b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); }

/// The footprints of the city's solid boxes that stand above the ground (buildings, walls), read
/// from the world fragment the city generator wrote, so nothing is put inside a wall.
std::vector<L::Rect> walls;

// px and pz are the parent's place in the world. Offsets are added on the way down, but a parent's
// rotation or scale is not applied, so footprints come out right for groups that are merely moved.
// main() has to call this before anything is placed, because inWall() finds every point free while
// the list is empty.
void collectWalls(const json& objects, float px, float pz) {
    for (const json& o : objects) {
        const float x = px + (o.contains("position") ? o["position"][0].get<float>() : 0.0f);
        const float z = pz + (o.contains("position") ? o["position"][2].get<float>() : 0.0f);
        bool solid = false;
        // One BoxCollider among the components is enough to make the object count as solid.
        for (const json& c : o.value("components", json::array())) solid = solid || c["type"] == "BoxCollider";
        // The footprint is a rectangle along the axes, which a turned box would not fit, so
        // objects with a rotation of their own are passed over.
        if (solid && o.contains("scale") && !o.contains("rotation")) {
            const float y = o["position"][1].get<float>(), sx = o["scale"][0].get<float>(), sy = o["scale"][1].get<float>(),
                        sz = o["scale"][2].get<float>();
            // Only boxes whose top is more than 0.3 m above the ground count. A slab with its
            // centre at ground level and 0.4 m thick tops out at 0.2 and is ignored, so pavements
            // and the like do not block a spot.
            if (y + sy / 2 > kGround + 0.3f) walls.push_back({x - sx / 2, z - sz / 2, x + sx / 2, z + sz / 2});
        }
        // The children get this object's summed position. A group without a position simply passes
        // on that of its parent.
        if (o.contains("children")) collectWalls(o["children"], x, z);
    }
}

/// Clear of every wall by `margin` metres.
bool inWall(L::P2 p, float margin) {
    // True means the point is blocked: it lies in a footprint widened by the margin on all sides.
    // The comparisons are strict, so a point exactly at the margin is free.
    return std::any_of(walls.begin(), walls.end(), [&](const L::Rect& r) {
        return p.x > r.x0 - margin && p.x < r.x1 + margin && p.z > r.z0 - margin && p.z < r.z1 + margin;
    });
}

/// The nearest spot clear of the walls, searching outwards from `p`.
L::P2 clearSpot(L::P2 p, float margin) {
    // Rings grow by 1.5 m from 0 to 39, with 16 directions on each, 22.5 degrees apart. The result
    // is the first free point on the smallest ring that has one, so it is near but not exactly the
    // nearest.
    for (float r = 0; r <= 40; r += 1.5f)
        for (int k = 0; k < 16; ++k) {
            const float a = static_cast<float>(k) * 6.2831853f / 16;
            const L::P2 q{p.x + r * std::cos(a), p.z + r * std::sin(a)};
            if (!inWall(q, margin)) return q;
            // At radius 0 all 16 directions give the same point, so one test is enough.
            if (r == 0) break;
        }
    // With no free point on any ring the starting point comes back unchanged, blocked or not.
    return p;
}

/// Places a coin must leave free: people and things stand there, or the car starts on it.
bool keptFree(L::P2 p) {
    // Each entry is a centre and the radius around it, in metres, that coins must stay out of.
    // True from this function means the point is taken and no coin may go there.
    std::vector<std::pair<L::P2, float>> spots = {{{L::kDealer.x, L::kDealer.z}, 5},
                                                  {{L::kCarStart.x, L::kCarStart.z}, 6},
                                                  {{L::kCarRescue.x, L::kCarRescue.z}, 6}};
    for (const L::Home& h : L::kHomes) spots.push_back({{h.seller.x, h.seller.z}, 5});
    for (const L::Place& t : L::kRatingTerminals) spots.push_back({{t.x, t.z}, 4});
    for (const L::Doorway& d : L::kDoorways) spots.push_back({{d.street.x, d.street.z}, 4});
    for (const L::P2& f : L::kFountains) spots.push_back({f, 9});
    return std::any_of(spots.begin(), spots.end(), [&](const auto& s) { return dist2(p, s.first) < s.second * s.second; });
}

/// Takes points from `candidates` in a seeded order, each at least `gap` metres from every one
/// taken before, until `count` are taken.
void takeSpread(std::vector<L::P2> candidates, size_t count, float gap, gen::PortableRandom& rng, std::vector<L::P2>& out) {
    // A shuffle written out by hand: the standard library's own may order things differently from
    // one library to another, which would break the promise of the same file on every machine. It
    // draws one number for every candidate but one, so adding a candidate shifts everything drawn
    // afterwards. The list is a copy and the caller's stays in order.
    for (size_t i = candidates.size(); i > 1; --i) std::swap(candidates[i - 1], candidates[static_cast<size_t>(rng.uniformInt(0, static_cast<int>(i) - 1))]);
    size_t taken = 0;
    for (const L::P2& c : candidates) {
        if (taken == count) break;
        if (keptFree(c) || inWall(c, 1.5f)) continue;
        // The gap is measured against everything in `out`, including points from earlier calls. A
        // call with a small gap may therefore place coins close to those of a call with a large
        // one, but not the other way round.
        if (std::any_of(out.begin(), out.end(), [&](const L::P2& o) { return dist2(o, c) < gap * gap; })) continue;
        out.push_back(c);
        // Only accepted points count, and the loop may run out of candidates first, so `count` is
        // an upper limit and not a promise.
        ++taken;
    }
}

// The areas are filled in order and share one list and one random stream. Swapping two calls
// changes which points win and where later ones land. The limits add up to 130 + 8 + 6 + 22 + 26 +
// 8 = 200 points at most.
std::vector<L::P2> moneyPlaces(gen::PortableRandom& rng) {
    std::vector<L::P2> out;
    // Pavements: most of the money, spread over every street.
    takeSpread(L::pavementPoints(30), 130, 42, rng, out);
    // The squares: a ring around the start square's middle and around the old-town fountain.
    auto ring = [&](L::P2 c, float r, int n, float phase) {
        // The points of one ring are far enough apart for the gap of 6: eight at radius 26 are
        // about 20 m from each other. A point is lost only to a wall, a place kept free or an
        // earlier coin.
        std::vector<L::P2> pts;
        for (int k = 0; k < n; ++k) {
            const float a = phase + static_cast<float>(k) * 6.2831853f / static_cast<float>(n);
            pts.push_back({c.x + r * std::cos(a), c.z + r * std::sin(a)});
        }
        takeSpread(pts, pts.size(), 6, rng, out);
    };
    ring({L::kStartSquare.cx(), L::kStartSquare.cz()}, 26, 8, 0.3f);
    // A radius of 17 keeps the ring outside the 9 m that keptFree() holds clear around a fountain.
    ring(L::kFountains[2], 17, 6, 0.0f);
    // The park: a loose grid, away from the fountains.
    std::vector<L::P2> park;
    // The grid step is 45 and each point moves by up to 8 along each axis, so neighbours stay at
    // least 45 - 16 = 29 m apart, above the gap of 20. The two draws sit in a braced list, which
    // the language evaluates from left to right; as plain function arguments their order could
    // differ between compilers.
    for (float x = L::kPark.x0 + 25; x < L::kPark.x1 - 10; x += 45)
        for (float z = L::kPark.z0 + 25; z < L::kPark.z1 - 10; z += 45)
            park.push_back({x + rng.uniformFloat(-8, 8), z + rng.uniformFloat(-8, 8)});
    takeSpread(park, 22, 20, rng, out);
    // The shore: along the beach below the promenade, and a few by the water.
    std::vector<L::P2> beach;
    // From -250 to 2300 in steps of 90 gives 29 candidates for 26 places, so up to three can be
    // refused before the beach gets fewer.
    for (float x = -250; x <= 2300; x += 90) beach.push_back({x, L::kBeach.z1 - 12});
    takeSpread(beach, 26, 40, rng, out);
    std::vector<L::P2> water;
    // Ten candidates for eight places. Even after shifts of 30 towards each other, neighbours are
    // 160 m apart; the gap of 60 mainly keeps them off the beach row above.
    for (float x = 0; x <= 2000; x += 220) water.push_back({x + rng.uniformFloat(-30, 30), L::kBeach.z0 + 25});
    takeSpread(water, 8, 60, rng, out);
    return out;
}

json moneySpawnPoints(gen::PortableRandom& rng) {
    json group = {{"name", "MoneySpawnPoints"}, {"children", json::array()}};
    int n = 0;
    // All the places are chosen before the loop body first runs, so the rotations below draw from
    // the same stream after the last placement draw.
    for (const L::P2& p : moneyPlaces(rng)) {
        char name[32];
        std::snprintf(name, sizeof name, "MoneySpawnPoint_%03d", n++);
        // Each point names the Coin template, which main() has to put in the same fragment.
        group["children"].push_back({{"name", name},
                                     {"position", vec(p.x, kGround + kCoinHeight, p.z)},
                                     {"rotation", vec(0, rng.uniformFloat(0, 360), 0)},
                                     {"components", json::array({{{"type", "MoneySpawnPoint"}, {"fields", {{"money_pref", "Coin"}}}}})}});
    }
    return group;
}

// ---- secret packs ------------------------------------------------------------------------------

struct Hideout {
    float x, z;
    // Stays in the source: secretPacks() does not write it to the scene.
    const char* where;  // for the people who read the file
};

// Eighteen fixed places plus one for each doorway; with two doorways that makes twenty. The
// position in this list becomes the pack's number, so an entry added in the middle renumbers those
// after it. The places are wishes: secretPacks() moves any that touch a wall.
std::vector<Hideout> hideouts() {
    std::vector<Hideout> h;
    // Where the alleys between a block's four buildings cross: behind the buildings.
    const int blocks[][2] = {{0, 1}, {2, 6}, {5, 1}, {6, 6}, {7, 3}, {4, 7}};
    for (const auto& b : blocks) h.push_back({L::gridX(b[0]) + L::kBlock / 2, L::gridZ(b[1]) + L::kBlock / 2, "alley"});
    // The shore: by the water and at the far ends of the beach.
    h.push_back({420, L::kBeach.z0 + 20, "shore"});
    h.push_back({1210, L::kBeach.z0 + 15, "shore"});
    h.push_back({1750, 120, "shore"});
    h.push_back({-250, 60, "shore"});
    h.push_back({2200, L::kBeach.z0 + 20, "harbour"});
    // The park's corners and bushes.
    h.push_back({L::kPark.x0 + 18, L::kPark.z0 + 18, "park"});
    h.push_back({L::kPark.x1 - 18, L::kPark.z1 - 14, "park"});
    h.push_back({L::kPark.x0 + 160, L::kPark.z0 + 60, "park"});
    h.push_back({L::kPark.x1 - 110, L::kPark.z1 - 80, "park"});
    // Inside the two rooms behind the city's doors, a few steps in.
    for (const L::Doorway& d : L::kDoorways) h.push_back({d.room.x + 2.5f, d.room.z + 4, "interior"});
    // Behind two of the homes, and the old-town square's quiet corner.
    h.push_back({L::kHomes[0].lot.cx(), L::kHomes[0].lot.z0 - 10, "behind a home"});
    h.push_back({L::kHomes[2].lot.cx() + 30, L::kHomes[2].lot.z1 + 10, "behind a home"});
    h.push_back({L::gridX(1) + 16, L::gridZ(6) - 16, "square"});
    return h;
}

json secretPacks() {
    json group = {{"name", "SecretPacks"}, {"children", json::array()}};
    int n = 0;
    for (const Hideout& hideout : hideouts()) {
        // Counted up before use, so the packs are numbered from 1, in the object's name as well as
        // in pack_nomber.
        ++n;
        // The trigger is 1.4 m square and its corner is about 0.99 m from the middle, so a margin
        // of 1.2 keeps the whole of it off the wall.
        const L::P2 spot = clearSpot({hideout.x, hideout.z}, 1.2f);
        const Hideout h{spot.x, spot.z, hideout.where};
        char name[32];
        std::snprintf(name, sizeof name, "Secretpack_%02d", n);
        // This variable hides the function looks() inside the loop. The ribbons are slightly
        // larger than the box, 0.84 against 0.8 and 0.62 against 0.6, so that they stand out from
        // its faces instead of flickering in the same plane.
        json looks = json::array({
            boxPart("Box", 0, 0, 0, 0.8f, 0.6f, 0.8f, "pack_box", false, false),
            boxPart("Ribbon_x", 0, 0, 0, 0.84f, 0.62f, 0.16f, "pack_ribbon", false, false),
            boxPart("Ribbon_z", 0, 0, 0, 0.16f, 0.62f, 0.84f, "pack_ribbon", false, false),
            part("Bow_left", vec(-0.12f, 0.36f, 0), vec(0.22f, 0.12f, 0.1f), "box", "pack_ribbon", false, false, vec(0, 0, 35)),
            part("Bow_right", vec(0.12f, 0.36f, 0), vec(0.22f, 0.12f, 0.1f), "box", "pack_ribbon", false, false, vec(0, 0, -35)),
            {{"name", "Glow"}, {"components", json::array({sparkle("#c89bffc0", 0.3f, 6)})}},
        });
        group["children"].push_back({{"name", name},
                                     {"position", vec(h.x, kGround + kPackHeight, h.z)},
                                     {"components",
                                      json::array({{{"type", "secretpack"},
                                                    {"fields", {{"pack_nomber", n}, {"ring_sound_destroy", "Pack_pickup"}}}},
                                                   {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", vec(1.4f, 1.6f, 1.4f)}}}}})},
                                     {"children", looks}});
    }
    return group;
}

// ---- people who talk -----------------------------------------------------------------------------

json rect(json anchorMin, json anchorMax, json size, json pivot) {
    // Callers here pass the same point for both anchors, so nothing stretches with the screen and
    // the size is the element's real size in canvas units.
    return {{"type", "RectTransform"}, {"fields", {{"anchorMin", anchorMin}, {"anchorMax", anchorMax}, {"sizeDelta", size}, {"pivot", pivot}}}};
}

/// The key that presses the talker's button at the desk (the Deal control), in a round badge
/// just right of the button; the label names the key bound to it (KeyHint).
json keyBadge() {
    // Placed as a child of the button, whose half width is 240. The badge reaches from 300 - 42 =
    // 258 to 342, leaving 18 units between the two. The corner radius is half the side, which
    // makes the square a circle. The text starts empty for KeyHint to fill.
    return {{"name", "Key"},
            {"position", vec(300, 0, 0)},
            {"components", json::array({rect(vec(0.5f, 0.5f), vec(0.5f, 0.5f), json::array({84, 84}), json::array({0.5, 0.5})),
                                        {{"type", "Image"}, {"fields", {{"color", "#f4f4f4f0"}, {"cornerRadius", 42}}}}})},
            {"children",
             json::array({{{"name", "Text"},
                           {"components",
                            json::array({rect(vec(0.5f, 0.5f), vec(0.5f, 0.5f), json::array({84, 84}), json::array({0.5, 0.5})),
                                         {{"type", "Text"},
                                          {"fields", {{"text", ""}, {"fontSize", 44}, {"color", "#10141cff"}, {"alignment", 1}, {"bold", true}}}},
                                         {{"type", "KeyHint"}}})}}})}};
}

/// The talker's own interface, so it goes when the talker goes: the speech panel low in the
/// middle, clear of the prompts at the top, with the button under it, between the joystick and
/// the buttons.
json talkerCanvas(const std::string& self, const std::string& cls, const std::string& op, const std::string& icon,
                  const std::string& buttonColor, const std::string& buttonText) {
    // The pivot is at the bottom edge, so the panel covers 250 to 480 in height. Inside it the
    // icon spans -520 to -420 and the text -400 to 520, which leaves 20 units between them and 30
    // at both ends. The panel and the button start hidden; the talker's component gets their
    // paths, so these names must match those in dealer() and sellers().
    json panel = {{"name", "Panel_dialog"},
                  {"active", false},
                  {"position", vec(0, 250, 0)},
                  {"components", json::array({rect(vec(0.5f, 0), vec(0.5f, 0), json::array({1100, 230}), json::array({0.5, 0})),
                                              {{"type", "Image"}, {"fields", {{"color", "#10141ce6"}, {"cornerRadius", 34}}}}})},
                  {"children",
                   json::array({{{"name", "Icon"},
                                 {"position", vec(-470, 0, 0)},
                                 {"components", json::array({rect(vec(0.5f, 0.5f), vec(0.5f, 0.5f), json::array({100, 100}), json::array({0.5, 0.5})),
                                                             {{"type", "Image"}, {"fields", {{"color", "#ffd23fff"}, {"icon", icon}}}}})}},
                                {{"name", "Text_dialog"},
                                 {"position", vec(60, 0, 0)},
                                 {"components",
                                  json::array({rect(vec(0.5f, 0.5f), vec(0.5f, 0.5f), json::array({920, 200}), json::array({0.5, 0.5})),
                                               {{"type", "Text"},
                                                {"fields", {{"text", ""}, {"fontSize", 30}, {"color", "#ffffffff"}, {"alignment", 0}, {"wrap", true}}}}})}}})}};
    // The pivot is in the middle here, unlike the panel's: a height of 104 around 170 covers 118
    // to 222, which stays 28 below the panel. A press calls `op` on component `cls` of the object
    // at path `self`, so `self` must be the full path of the talker that owns this canvas.
    json button = {{"name", "Button"},
                   {"active", false},
                   {"position", vec(0, 170, 0)},
                   {"components", json::array({rect(vec(0.5f, 0), vec(0.5f, 0), json::array({480, 104}), json::array({0.5, 0.5})),
                                               {{"type", "Image"}, {"fields", {{"color", buttonColor}, {"cornerRadius", 52}}}},
                                               {{"type", "Button"},
                                                {"fields", {{"control", "Deal"}, {"onClick", json::array({{{"target", self}, {"component", cls}, {"op", op}}})}}}}})},
                   {"children",
                    json::array({{{"name", "Text"},
                                  {"components",
                                   json::array({rect(vec(0.5f, 0.5f), vec(0.5f, 0.5f), json::array({460, 90}), json::array({0.5, 0.5})),
                                                {{"type", "Text"},
                                                 {"fields", {{"text", buttonText}, {"fontSize", 36}, {"color", "#ffffffff"}, {"alignment", 1}, {"bold", true}}}}})}},
                                 keyBadge()})}};
    return {{"name", "Canvas"},
            {"components", json::array({{{"type", "Canvas"}, {"fields", {{"referenceResolution", json::array({1920, 1080})}, {"matchWidthOrHeight", 0.5}, {"sortOrder", 2}}}}})},
            {"children", json::array({panel, button})}};
}

// The capsule is 1.8 tall around a centre at 0.9, so it stands on the ground with its foot at the
// object's origin. It is solid, separate from the large trigger on the talker's root.
json body(const std::string& look) {
    return {{"name", "Body"},
            {"components",
             json::array({{{"type", "Animator"}, {"fields", {{"controller", "pedestrian"}, {"startBools", json::array({"Talk"})}}}},
                          {{"type", "SkinnedMeshRenderer"}, {"fields", {{"body", look}}}},
                          {{"type", "CapsuleCollider"}, {"fields", {{"radius", 0.3}, {"height", 1.8}, {"center", vec(0, 0.9f, 0)}}}}})}};
}

// The height is that of the arrow's tip, since the mesh has its origin there. At 2.6 it stays well
// above a 1.8 m person even while bobbing by 0.18.
json floatingArrow(const std::string& materialName, float height) {
    return {{"name", "Arrow"},
            {"position", vec(0, height, 0)},
            {"components",
             json::array({renderer("marker_arrow", materialName, false, false),
                          {{"type", "SpinAnimation"}, {"fields", {{"degreesPerSecond", 90}, {"bobHeight", 0.18}, {"bobPeriod", 1.8}}}}})}};
}

/// Where the button shows: a few steps around the talker, so walking up to him to read his
/// speech is enough.
json trigger() {
    // Reaches 6 m to each side and from the ground up to 4 m, because the centre is raised by half
    // the height.
    return {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", vec(12, 4, 12)}, {"center", vec(0, 2, 0)}}}};
}

// ---- homes -----------------------------------------------------------------------------------------

struct HomePaths {
    std::string root, owned, plate;
};

// The one place where a home's paths are spelled out. For n = 2 they are Homes/Home_2_apartment,
// then /purchased_house2 below it, then /Plate/Name. The models and plate() write the same names
// by hand, so both sides must change together. n runs from 1 to 3 and is not checked.
HomePaths homePaths(int n) {
    static const char* kNames[] = {"Home_1_country_house", "Home_2_apartment", "Home_3_dormitory"};
    const std::string root = std::string("Homes/") + kNames[n - 1];
    return {root, root + "/purchased_house" + std::to_string(n), root + "/purchased_house" + std::to_string(n) + "/Plate/Name"};
}

// The zero is part of the text, so this pattern suits numbers of one digit. sellers() cuts the
// object's name out of this path.
std::string sellerPath(int n) { return "HouseSellers/House_sale_0" + std::to_string(n); }

/// The owner's plate: a board on two posts at the lot's street edge with the name written on it,
/// large enough to be read from the pavement.
json plate(float x, float z, float width, float height, float lift) {
    // The board is 0.1 m larger than the text on each side. `lift` is the height of its centre:
    // with 1.8 and a text height of 0.9 the board spans 1.25 to 2.35.
    json board = boxPart("Board", 0, lift, 0, width + 0.2f, height + 0.2f, 0.08f, "plate_board", false, false);
    // The object the owner's name goes to, empty at first. The board is 0.08 thick, so its front
    // is at 0.04, and 0.045 puts the text just in front of it.
    json name = {{"name", "Name"},
                 {"position", vec(0, lift, 0.045f)},
                 {"components",
                  json::array({{{"type", "Text"}, {"fields", {{"text", ""}}}},
                               {{"type", "WorldText"},
                                {"fields", {{"width", width}, {"height", height}, {"pixelSize", 96}, {"color", "#ffe7a8ff"}}}}})}};
    json posts = json::array();
    // The posts stand behind the board and run from the ground to its middle, so the board hides
    // their tops.
    for (float side : {-1.0f, 1.0f})
        posts.push_back(boxPart(side < 0 ? "Post_left" : "Post_right", side * (width / 2 + 0.05f), lift / 2, -0.06f, 0.12f, lift, 0.12f,
                                "plate_post", false, false));
    json children = json::array({board, name});
    for (auto& p : posts) children.push_back(p);
    return {{"name", "Plate"}, {"position", vec(x, 0, z)}, {"children", children}};
}

/// Windows on a wall facing +Z at `z`: `cols` by `rows`, from x0 step dx and y0 step dy.
void windows(json& into, const std::string& prefix, int cols, int rows, float x0, float dx, float y0, float dy, float z, float w,
             float h, const std::string& material) {
    // x0 and y0 are the centre of the first window, and row 0 is the lowest. The names end in row
    // and column, so calls within one home need different prefixes.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            into.push_back(boxPart(prefix + std::to_string(r) + "_" + std::to_string(c), x0 + dx * static_cast<float>(c),
                                   y0 + dy * static_cast<float>(r), z, w, h, 0.12f, material, false, true));
}

json tree(const std::string& name, float x, float z, float h) {
    return {{"name", name},
            {"position", vec(x, 0, z)},
            {"children",
             json::array({part("Trunk", vec(0, h * 0.3f, 0), vec(0.35f, h * 0.3f, 0.35f), "cylinder", "tree_trunk", true),
                          part("Crown", vec(0, h * 0.75f, 0), vec(h * 0.55f, h * 0.6f, h * 0.55f), "sphere", "tree_crown")})}};
}

json countryHouse() {
    // Local space: the lot is 60 x 60 around the origin, the street side is +Z.
    json c = json::array();
    c.push_back(boxPart("Lawn", 0, 0.02f, 0, 58, 0.04f, 58, "lawn"));
    // The front wall is at z = 4 + 5 = 9. The door and front windows at 9.05 are 0.12 thick, so
    // they are sunk slightly into the wall and show 0.11 in front of it.
    c.push_back(boxPart("Walls", 0, 3.2f, 4, 14, 6.4f, 10, "house_cream", true));
    c.push_back(boxPart("Floor_band", 0, 3.25f, 4, 14.3f, 0.25f, 10.3f, "house_trim"));
    c.push_back(boxPart("Plinth", 0, 0.25f, 4, 14.4f, 0.5f, 10.4f, "house_stone"));
    // The walls are 6.4 tall and the roof mesh starts at its eaves, so the same 6.4 sets it
    // exactly on top. The ridge ends up at 9.8, and the chimney, reaching 10.1, just clears it.
    c.push_back(part("Roof", vec(0, 6.4f, 4), vec(1, 1, 1), "roof_country_house", "house_roof"));
    c.push_back(boxPart("Chimney", 4.2f, 8.6f, 2.5f, 1.0f, 3.0f, 1.0f, "house_stone", true));
    c.push_back(boxPart("Door", 0, 1.25f, 9.05f, 1.4f, 2.5f, 0.12f, "door_wood"));
    c.push_back(boxPart("Step", 0, 0.12f, 9.7f, 2.4f, 0.24f, 1.2f, "house_stone", true));
    windows(c, "Window_front_", 4, 2, -5.2f, 3.2f, 1.7f, 3.2f, 9.05f, 1.3f, 1.4f, "window_glass");
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "W" : "E";
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 2; ++k)
                c.push_back(part("Window_" + s + std::to_string(r) + std::to_string(k), vec(side * 7.05f, 1.7f + 3.2f * r, 1.5f + 5 * k),
                                 vec(0.12f, 1.4f, 1.3f), "box", "window_glass"));
    }
    c.push_back(boxPart("Path", 0, 0.05f, 19.5f, 2.2f, 0.06f, 19, "house_stone"));
    // A low fence along the street with a gate gap for the path.
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "left" : "right";
        // A rail 26.5 long around 15.75 runs from 2.5 to 29, so the two sides leave a gate gap of
        // 5 m for the 2.2 m path. This rail alone is solid; the lower one and the posts are for
        // show.
        c.push_back(boxPart("Fence_rail_" + s, side * 15.75f, 0.7f, 29.2f, 26.5f, 0.14f, 0.1f, "fence_white", true));
        c.push_back(boxPart("Fence_rail_low_" + s, side * 15.75f, 0.35f, 29.2f, 26.5f, 0.14f, 0.1f, "fence_white"));
        for (int k = 0; k < 10; ++k)
            c.push_back(boxPart("Fence_post_" + s + std::to_string(k), side * (2.6f + 2.9f * k), 0.5f, 29.2f, 0.16f, 1.0f, 0.16f, "fence_white"));
    }
    c.push_back(tree("Tree_1", -18, 12, 7));
    c.push_back(tree("Tree_2", 19, 8, 8));
    c.push_back(tree("Tree_3", -12, -16, 6.5f));
    // Owned: the windows light up and the owner's plate stands by the gate.
    json owned = json::array();
    // The same grid as the glass, 0.08 further out and 0.1 smaller each way. The lit panes cover
    // the glass when the group is switched on, and the glass left around them looks like a frame.
    windows(owned, "Lit_", 4, 2, -5.2f, 3.2f, 1.7f, 3.2f, 9.13f, 1.2f, 1.3f, "window_lit");
    // The lot ends at z = 30, so the plate stands just inside it and in front of the fence at
    // 29.2.
    owned.push_back(plate(5.6f, 29.9f, 4.4f, 0.9f, 1.8f));
    // Starts switched off. The name must equal the last part of homePaths(1).owned, since the
    // dealer and the sellers reach the group by that path.
    c.push_back({{"name", "purchased_house1"}, {"active", false}, {"children", owned}});
    return c;
}

json apartment() {
    // The lot is 36 x 36; a five-floor block with balconies, entrance to the street (+Z).
    json c = json::array();
    // Fifteen metres are five floors of three. The bands, window rows and balconies all use the
    // same step of 3, so a change of floor height touches each of them.
    c.push_back(boxPart("Walls", 0, 7.5f, 0, 24, 15, 16, "apartment_wall", true));
    for (int f = 1; f <= 4; ++f)
        c.push_back(boxPart("Band_" + std::to_string(f), 0, 3.0f * f, 0, 24.2f, 0.2f, 16.2f, "apartment_band"));
    c.push_back(boxPart("Parapet", 0, 15.3f, 0, 24.4f, 0.6f, 16.4f, "apartment_band"));
    windows(c, "Window_", 6, 5, -10, 4, 1.7f, 3, 8.05f, 1.6f, 1.5f, "window_glass");
    // Balconies start above the ground floor, at window columns 1 and 4, which are x = -6 and 6.
    // The slab centre at 3f + 0.5 puts the bottom of each at its floor's level.
    for (int f = 1; f < 5; ++f)
        for (int k : {1, 4})
            c.push_back(boxPart("Balcony_" + std::to_string(f) + std::to_string(k), -10.0f + 4 * k, 3.0f * f + 0.5f, 8.7f, 3.2f, 1.0f, 1.3f,
                                "apartment_balcony", true));
    c.push_back(boxPart("Door", 0, 1.3f, 8.07f, 2.0f, 2.6f, 0.12f, "door_wood"));
    c.push_back(boxPart("Canopy", 0, 3.0f, 9.2f, 4.0f, 0.2f, 2.4f, "canopy"));
    c.push_back(boxPart("Steps", 0, 0.1f, 9.4f, 4.0f, 0.2f, 2.4f, "house_stone", true));
    json owned = json::array();
    // Flat 15 is on the fourth floor, right of the entrance.
    for (int k = 3; k < 5; ++k)
        owned.push_back(boxPart("Lit_" + std::to_string(k), -10.0f + 4 * k, 1.7f + 9, 8.13f, 1.5f, 1.4f, 0.12f, "window_lit"));
    owned.push_back(plate(5.0f, 17.4f, 4.4f, 0.9f, 1.8f));
    c.push_back({{"name", "purchased_house2"}, {"active", false}, {"children", owned}});
    return c;
}

json dormitory() {
    // The lot is 80 x 50; a long, plain three-floor block, entrance to the street (+Z).
    json c = json::array();
    c.push_back(boxPart("Walls", 0, 4.5f, 4, 48, 9, 12, "dorm_wall", true));
    for (int f = 1; f <= 2; ++f) c.push_back(boxPart("Band_" + std::to_string(f), 0, 3.0f * f, 4, 48.2f, 0.18f, 12.2f, "dorm_band"));
    c.push_back(boxPart("Roof_edge", 0, 9.15f, 4, 48.3f, 0.3f, 12.3f, "dorm_band"));
    // Fourteen columns from -22.1 in steps of 3.4 end at 22.1, so the row is even about the
    // entrance.
    windows(c, "Window_", 14, 3, -22.1f, 3.4f, 1.8f, 3, 10.05f, 1.1f, 1.2f, "window_glass");
    c.push_back(boxPart("Door", 0, 1.25f, 10.07f, 1.8f, 2.5f, 0.12f, "door_wood"));
    c.push_back(boxPart("Porch", 0, 2.8f, 11.0f, 3.4f, 0.18f, 1.8f, "canopy"));
    c.push_back(boxPart("Steps", 0, 0.1f, 11.0f, 3.4f, 0.2f, 1.8f, "house_stone", true));
    c.push_back(tree("Tree_1", -30, 14, 6));
    c.push_back(tree("Tree_2", 30, 15, 6.5f));
    json owned = json::array();
    // Room 4: ground floor, fourth window from the west end.
    owned.push_back(boxPart("Lit_room_4", -22.1f + 3.4f * 3, 1.8f, 10.13f, 1.0f, 1.1f, 0.12f, "window_lit"));
    owned.push_back(plate(5.0f, 24.4f, 4.4f, 0.9f, 1.8f));
    c.push_back({{"name", "purchased_house3"}, {"active", false}, {"children", owned}});
    return c;
}

json homes() {
    json group = {{"name", "Homes"}, {"children", json::array()}};
    // The order must match L::kHomes and the names in homePaths(): all three are read with n - 1.
    json (*models[])() = {countryHouse, apartment, dormitory};
    for (int n = 1; n <= 3; ++n) {
        const L::Home& h = L::kHomes[n - 1];
        // Each home faces the pavement its seller stands on.
        const float heading = h.seller.z < h.lot.z0 ? 180.0f : 0.0f;
        // The name is cut out of the path, so the object and the references to it cannot drift
        // apart.
        const std::string name = homePaths(n).root.substr(std::string("Homes/").size());
        group["children"].push_back({{"name", name},
                                     {"position", vec(h.lot.cx(), kGround, h.lot.cz())},
                                     {"rotation", vec(0, heading, 0)},
                                     {"children", models[n - 1]()}});
    }
    return group;
}

// The three purchased_house fields that the dealer and each seller hold. The json starts as null
// and becomes an object with the first key.
json ownedHomeFields() {
    json f;
    for (int n = 1; n <= 3; ++n) f["purchased_house" + std::to_string(n)] = homePaths(n).owned;
    return f;
}

json dealer() {
    json f = ownedHomeFields();
    f["UI_dealer_dialog"] = "Dealer/Canvas/Panel_dialog";
    f["text_dialog"] = "Dealer/Canvas/Panel_dialog/Text_dialog";
    f["UI_game_buttonBuyHouse"] = "Dealer/Canvas/Button";
    f["UI_game_buttonBuyHouse_text"] = "Dealer/Canvas/Button/Text";
    // The dealer holds the paths of all sellers and all name plates. The sellers start switched
    // off, unlike the dealer himself.
    for (int n = 1; n <= 3; ++n) {
        f["house_sale_0" + std::to_string(n)] = sellerPath(n);
        f["table_purchased_house_" + std::to_string(n)] = homePaths(n).plate;
    }
    return {{"name", "Dealer"},
            {"position", vec(L::kDealer.x, kGround, L::kDealer.z)},
            {"rotation", vec(0, L::kDealer.heading, 0)},
            {"components", json::array({{{"type", "houses_sentence_buy"}, {"fields", f}}, trigger()})},
            {"children", json::array({body("ped_man_slim"), floatingArrow("dealer_arrow", 2.6f),
                                      talkerCanvas("Dealer", "houses_sentence_buy", "ButtonUnderstand", "person", "#2a6fdbe6", "understand")})}};
}

json sellers() {
    static const char* kLooks[] = {"ped_man_heavy", "ped_woman_dress", "ped_man_old"};
    json group = {{"name", "HouseSellers"}, {"children", json::array()}};
    for (int n = 1; n <= 3; ++n) {
        const L::Home& h = L::kHomes[n - 1];
        const std::string self = sellerPath(n);
        // A fresh set for each seller: the shared homes first, then the paths into this seller's
        // own canvas and marker, all built from `self`.
        json f = ownedHomeFields();
        // The home's number, counted from 1 like the paths.
        f["count_this_house"] = n;
        f["UI_dealer_dialog"] = self + "/Canvas/Panel_dialog";
        f["text_dialog"] = self + "/Canvas/Panel_dialog/Text_dialog";
        f["UI_game_buttonBuyHouse"] = self + "/Canvas/Button";
        f["UI_game_buttonBuyHouse_text"] = self + "/Canvas/Button/Text";
        f["mission_round"] = self + "/Mission_round";
        f["click"] = "click";
        f["buy_house"] = "purchase";
        json marker = {{"name", "Mission_round"},
                       {"children",
                        json::array({part("Ring", vec(0, 0.04f, 0), vec(3.4f, 0.02f, 3.4f), "cylinder", "marker_ring", false, false),
                                     part("Beam", vec(0, 5, 0), vec(0.7f, 5, 0.7f), "cylinder", "marker_beam", false, false),
                                     floatingArrow("marker_arrow", 2.7f)})}};
        // Drawn only by the minimap's camera (layer 31), at the height its other icons use; a
        // seller beyond the map's picture waits at its rim, pointing the way, clear of the frame.
        json icon = {{"name", "Minimap_icon"},
                     {"position", vec(0, -82.2f, 0)},
                     {"components", json::array({{{"type", "MeshRenderer"},
                                                  {"fields", {{"mesh", "minimap_house"}, {"material", "minimap_seller"}, {"layer", 31}, {"castShadows", false}}}},
                                                 {{"type", "MinimapRimIcon"}, {"fields", {{"minimapCamera", "Minimap_world/Minimap_camera"}, {"rimMargin", 20}}}}})}};
        // The whole seller starts switched off, and with him his trigger, marker, icon and canvas.
        group["children"].push_back(
            {{"name", self.substr(std::string("HouseSellers/").size())},
             {"active", false},
             {"position", vec(h.seller.x, kGround, h.seller.z)},
             {"rotation", vec(0, h.seller.heading, 0)},
             {"components", json::array({{{"type", "house_sale"}, {"fields", f}}, trigger(), {{"type", "AudioSource"}, {"fields", {{"volume", 0.9}}}}})},
             {"children", json::array({body(kLooks[n - 1]), marker, icon,
                                       talkerCanvas(self, "house_sale", "ButtonBuyHouse", "garage", "#2f9e5ae6", "")})}});
    }
    return group;
}

}  // namespace

// Returns 2 for bad arguments and 1 when the world cannot be read or the result cannot be written.
// The world must be on disk first, because coins and packs are placed around its walls.
int main(int argc, char** argv) {
    gen::Schema schema;
    std::filesystem::path out;
    if (!gen::readArgs(argc, argv, "economygen", schema, out)) return 2;
    // The buildings the city generator put up; economygen runs after it (tools/regen).
    json world;
    if (!gen::readScene(out / "world.json", world)) return 1;
    // Has to come before the list of objects below, as moneySpawnPoints() and secretPacks() both
    // ask the wall list. A world without objects leaves that list empty and nothing is moved
    // aside.
    collectWalls(world.value("objects", json::array()), 0, 0);
    // A fixed seed. The coins are the only user of this stream; the packs, homes and people stand
    // at places that involve no chance.
    gen::PortableRandom rng(20261224u);
    // These are the roots of the scene, so the paths used across the file start with their names:
    // Homes, Dealer and HouseSellers.
    json objects = json::array({looks(), moneySpawnPoints(rng), secretPacks(), homes(), dealer(), sellers()});
    // Templates are found by name: spawn points ask for Coin, a coin for Coin_pickup and a secret
    // pack for Pack_pickup.
    json templates = json::array({coinTemplate(), pickupTemplate("Coin_pickup", "coin", "#ffd23fff"),
                                  pickupTemplate("Pack_pickup", "pack", "#c89bffff")});
    json scene = {{"scene", "city_economy"}, {"objects", std::move(objects)}, {"templates", std::move(templates)}};
    return gen::writeScene(out / "economy.json", scene, schema) ? 0 : 1;
}
