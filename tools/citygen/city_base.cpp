// Materials, meshes, light, the ground and the sea; the places kept clear.
#include <algorithm>
#include <cmath>
#include <array>
#include <iterator>

#include "citygen/city_pieces.h"

namespace citygen {

namespace {

struct MaterialRow {
    const char* name;
    const char* color;
    int pattern = 0;  // 0 plain, 1 windows, 2 glass wall, 3 shop fronts, 4 stripes
    float width = 3, height = 4;
    bool unlit = false;
};

// Floors are 4 m in town (the ground at 20 m is floor 5) and 10/3 m in the houses; bays are 3 m,
// and the buildings' corners stand on whole bays, so no window is cut at a corner.
const MaterialRow kMaterials[] = {
    {"city_grass", "#7aa653ff"},
    {"city_grass_dark", "#5f8f45ff"},
    {"pavement", "#a8a49cff"},
    {"pavement_old", "#b09f86ff"},
    {"plaza", "#b5a993ff"},
    {"kerb", "#cfcac0ff"},
    {"road_paint", "#f2f0e6ff"},
    {"park_path", "#c9b27dff"},
    {"sand", "#cbb27cff"},
    {"seabed", "#c8b98aff"},
    {"tower_glass_blue", "#7c9cc4ff", 2, 3, 4},
    {"tower_glass_teal", "#6fa6a6ff", 2, 3, 4},
    {"tower_concrete", "#c4c0b6ff", 1, 3, 4},
    {"tower_sand", "#dcc9a0ff", 1, 3, 4},
    {"tower_slate", "#8d96a3ff", 1, 3, 4},
    {"shop_front", "#ebe5d8ff", 3, 3, 4},
    {"shop_front_dark", "#5a5f68ff", 3, 3, 4},
    {"oldtown_ochre", "#dca864ff", 1, 3, 4},
    {"oldtown_pink", "#d79f92ff", 1, 3, 4},
    {"oldtown_cream", "#ece0c2ff", 1, 3, 4},
    {"oldtown_brick", "#b65c45ff", 1, 3, 4},
    {"oldtown_green", "#9cb79aff", 1, 3, 4},
    {"house_white", "#eee9dfff", 1, 3, 10.0f / 3},
    {"house_yellow", "#e9d28eff", 1, 3, 10.0f / 3},
    {"house_blue", "#a5bdd4ff", 1, 3, 10.0f / 3},
    {"house_peach", "#e8b99aff", 1, 3, 10.0f / 3},
    {"roof_red", "#a9452fff", 4, 3, 0.5f},
    {"roof_brown", "#7a4a35ff", 4, 3, 0.5f},
    {"roof_grey", "#6c7078ff", 4, 3, 0.5f},
    {"roof_flat", "#84868cff"},
    {"roof_detail", "#a3a6abff"},
    {"ledge", "#efebe2ff"},
    {"door", "#4a3426ff"},
    {"fence", "#f0ece4ff"},
    {"hedge", "#4d8a3eff"},
    {"lamp_pole", "#3b4048ff"},
    {"lamp_light", "#fff3c8ff", 0, 3, 4, true},
    {"bark", "#6e4b30ff"},
    {"leaves", "#5c9a3eff"},
    {"leaves_dark", "#3f7d37ff"},
    {"leaves_light", "#7fb24aff"},
    {"bench_wood", "#a8743fff"},
    {"metal_dark", "#30343bff"},
    {"bin_green", "#3f6e4cff"},
    {"shelter_glass", "#9ec4d6ff"},
    {"signal_red", "#ff4233ff", 0, 3, 4, true},
    {"signal_amber", "#ffb21cff", 0, 3, 4, true},
    {"signal_green", "#3de06aff", 0, 3, 4, true},
    {"fountain_stone", "#d6cdbbff"},
    {"fountain_bowl", "#8fa4adff"},
    {"umbrella_red", "#e2483cff"},
    {"umbrella_white", "#f4f1ebff"},
    {"umbrella_blue", "#3b7fd0ff"},
    {"lounger", "#f0e7d6ff"},
    {"lifeguard", "#e24a3aff"},
    {"garage_wall", "#9aa1a9ff", 1, 3, 4},
    {"garage_door", "#5f666fff", 4, 3, 0.4f},
    {"garage_sign", "#f2b01eff", 0, 3, 4, true},
    {"sign_shop", "#2f8fd8ff", 0, 3, 4, true},
    {"sign_cafe", "#e0663aff", 0, 3, 4, true},
    // The rooms' shell is lit by their own lamps, whatever the sun and the dim ambient inside.
    {"interior_floor", "#8c6a4aff", 0, 3, 4, true},
    {"interior_wall", "#e3d6bfff", 0, 3, 4, true},
    {"interior_ceiling", "#f3ece0ff", 0, 3, 4, true},
    {"interior_wood", "#7b5234ff"},
    {"interior_shelf", "#c9a27aff"},
    {"interior_goods", "#d95b43ff"},
    {"interior_goods_2", "#3f8fc9ff"},
    {"interior_lamp", "#fff6dcff", 0, 3, 4, true},
};

// A gable roof on a 1 m footprint, 1 m high, the ridge along X.
json roofGable() {
    MeshBuilder m;
    m.inside = {0, 0.3f, 0};
    const int a = m.at(-0.5f, 0, -0.5f), b = m.at(0.5f, 0, -0.5f), c = m.at(0.5f, 0, 0.5f), d = m.at(-0.5f, 0, 0.5f);
    const int r0 = m.at(-0.5f, 1, 0), r1 = m.at(0.5f, 1, 0);
    m.tri(a, r0, r1), m.tri(a, r1, b);
    m.tri(c, r1, r0), m.tri(c, r0, d);
    m.tri(d, r0, a), m.tri(b, r1, c);
    return m.component("roof_gable");
}

// A ring of `sides` corners at height y0 with radius r0, closed by points at yTop and yBottom
// (a crown of leaves, a parasol when the bottom is the ring itself).
json ringPyramid(const char* name, int sides, float ringY, float radius, float topY, float bottomY) {
    MeshBuilder m;
    m.inside = {0, (topY + bottomY) / 2, 0};
    std::vector<int> ring;
    for (int i = 0; i < sides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        ring.push_back(m.at(radius * std::sin(a), ringY, radius * std::cos(a)));
    }
    const int top = m.at(0, topY, 0);
    const int bottom = bottomY < ringY ? m.at(0, bottomY, 0) : -1;
    for (int i = 0; i < sides; ++i) {
        const int p = ring[static_cast<size_t>(i)], q = ring[static_cast<size_t>((i + 1) % sides)];
        m.tri(p, q, top);
        if (bottom >= 0) m.tri(p, bottom, q);
    }
    return m.component(name);
}

}  // namespace

json materialsAndMeshes() {
    json comps = json::array();
    for (const MaterialRow& m : kMaterials) {
        json f = {{"materialName", m.name}, {"color", m.color}};
        if (m.pattern) f["pattern"] = m.pattern, f["patternWidth"] = m.width, f["patternHeight"] = m.height;
        if (m.unlit) f["unlit"] = true;
        comps.push_back({{"type", "MaterialDefinition"}, {"fields", f}});
    }
    comps.push_back(roofGable());
    comps.push_back(ringPyramid("tree_crown", 6, 0.4f, 0.5f, 1, 0));
    comps.push_back(ringPyramid("tree_cone", 6, 0.0f, 0.5f, 1, -0.0001f));
    comps.push_back(ringPyramid("parasol", 8, 0.0f, 0.5f, 0.28f, 0.0f));
    return {{"name", "CityMaterials"}, {"components", comps}};
}

json lighting() {
    // A late-morning sun from the south-east; the ambient light
    // the doorways give back when the player comes out of an interior, so outside looks the
    // same before and after.
    json sun = {{"name", "Sun"},
                {"rotation", vec(50, 328, 0)},
                {"components",
                 json::array({{{"type", "Light"},
                               {"fields", {{"color", "#fff1dcff"}, {"intensity", 0.82f}, {"directional", true}, {"shadows", true}}}}})}};
    json ambient = {{"name", "Lighting"},
                    {"components", json::array({{{"type", "SceneLighting"},
                                                 {"fields",
                                                  {{"ambientLight", "#a6a6a6ff"},
                                                   {"skyTint", "#d8e6ffff"},
                                                   {"groundTint", "#8c8474ff"}}}}})},
                    {"children", json::array({sun})}};
    return ambient;
}

json groundAndSea() {
    json g = group("Land");
    // The ground's top face is at height 20 from the water's edge to the north of the world.
    const float edge = L::kSea.z1;
    json ground = slab("Ground", L::kWorldMinX, edge, L::kWorldMaxX, L::kWorldMaxZ, L::kGroundTop - 1, L::kGroundTop, "city_grass",
                       {true, false});
    // The ground's collider is one box; what is drawn of it is tiles, so each is culled on its
    // own, and none lies under the downtown grid, which asphalt and paving cover whole.
    ground["components"].erase(ground["components"].begin());
    add(g, ground);
    const float paved0 = L::gridX(0) - L::kRoadWidth / 2 - L::kPavement, paved1 = L::gridX(L::kBlocksX) + L::kRoadWidth / 2 + L::kPavement;
    const float pavedZ0 = L::gridZ(0) - L::kRoadWidth / 2 - L::kPavement, pavedZ1 = L::gridZ(L::kBlocksZ) + L::kRoadWidth / 2 + L::kPavement;
    constexpr float kTile = 150;
    int n = 0;
    for (float x0 = L::kWorldMinX; x0 < L::kWorldMaxX; x0 += kTile)
        for (float z0 = edge, z1 = L::kBeach.z1; z0 < L::kWorldMaxZ; z0 = z1, z1 = std::min(z0 + kTile, L::kWorldMaxZ)) {
            const float x1 = std::min(x0 + kTile, L::kWorldMaxX);
            if (x0 >= paved0 && x1 <= paved1 && z0 >= pavedZ0 && z1 <= pavedZ1) continue;
            // The beach's band is sand, the rest grass.
            const bool beach = z1 <= L::kBeach.z1 + 0.01f;
            add(g, flat("GroundTile_" + num(n++), (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0,
                        beach ? L::kGroundTop + 0.03f : L::kGroundTop, beach ? "sand" : "city_grass"));
        }
    // Under the water the bed lies 2 m down; the sea's surface is drawn just under the shore.
    add(g, slab("Seabed", L::kWorldMinX, L::kWorldMinZ, L::kWorldMaxX, edge, L::kGroundTop - 3, L::kGroundTop - 2, "seabed",
                {true, false}));
    // The beach's edge drops into the water as sand, not as the ground's green side.
    add(g, slab("Shoreline", L::kWorldMinX, edge - 3, L::kWorldMaxX, edge, L::kGroundTop - 2, L::kGroundTop - 0.02f, "sand",
                {false, false}));
    add(g, slab("Sea", L::kSea.x0, L::kSea.z0, L::kSea.x1, L::kSea.z1, L::kGroundTop - 0.45f, L::kGroundTop - 0.25f, "sea",
                {false, false}));
    json seaZone = {{"name", "SeaZone"},
                    {"tag", "sea_zone"},
                    {"position", vec(L::kSeaZone.cx(), L::kGroundTop + 2, L::kSeaZone.cz())},
                    {"scale", vec(L::kSeaZone.x1 - L::kSeaZone.x0, 6, L::kSeaZone.z1 - L::kSeaZone.z0)},
                    {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}})}};
    add(g, seaZone);
    return g;
}

bool keptClear(float x, float z, float r) {
    for (const L::Place& p : L::kKeptClear)
        if (dist2(x, z, p.x, p.z) < (L::kClearRadius + r) * (L::kClearRadius + r)) return true;
    // The first drive: 60 m ahead of the car along its heading, with room for the car.
    const float h = L::kCarStart.heading * 3.14159265f / 180;
    const float dx = std::sin(h), dz = std::cos(h);
    const float along = std::clamp((x - L::kCarStart.x) * dx + (z - L::kCarStart.z) * dz, 0.0f, 64.0f);
    if (dist2(x, z, L::kCarStart.x + dx * along, L::kCarStart.z + dz * along) < (4 + r) * (4 + r)) return true;
    // Named places others fill: a small ring around each.
    auto near = [&](const L::Place& p, float room) { return dist2(x, z, p.x, p.z) < (room + r) * (room + r); };
    for (const L::Place& p : L::kRatingTerminals)
        if (near(p, 5)) return true;
    for (const L::Home& hm : L::kHomes)
        if (near(hm.seller, 3)) return true;
    for (const L::Doorway& d : L::kDoorways)
        if (near(d.street, 4)) return true;
    for (const L::Place& p : {L::kDealer, L::kPromptStart, L::kPromptCar})
        if (near(p, 4)) return true;
    auto inside = [&](const L::Rect& rc) { return x + r > rc.x0 && x - r < rc.x1 && z + r > rc.z0 && z - r < rc.z1; };
    if (inside(L::kGarageBuilding)) return true;
    for (const L::Home& hm : L::kHomes)
        if (inside(hm.lot)) return true;
    return false;
}

}  // namespace citygen
