// Street furniture: lamps, trees, benches, bins, bus stops and traffic lights, on the grid's
// pavements away from their middle line (where coins, walkers and props go).
#include <cmath>

#include "citygen/city_furniture.h"
#include "citygen/city_pieces.h"

namespace citygen {

namespace {

constexpr float kPave = L::kGroundTop + 0.12f;  // the pavements' top

/// A box given in a frame turned to face (dx, dz): `a` along the facing, `s` sideways.
json facingSlab(const std::string& name, float x, float z, float dx, float dz, float a0, float a1, float s0, float s1, float y0,
                float y1, const std::string& material, bool collider = false) {
    // Sideways is the facing turned a quarter to the right.
    const float sx = dz, sz = -dx;
    const float ax0 = x + dx * a0 + sx * s0, ax1 = x + dx * a1 + sx * s1;
    const float az0 = z + dz * a0 + sz * s0, az1 = z + dz * a1 + sz * s1;
    return slab(name, std::min(ax0, ax1), std::min(az0, az1), std::max(ax0, ax1), std::max(az0, az1), y0, y1, material,
                {collider});
}

}  // namespace

void lamp(json& g, const std::string& name, float x, float z, float dx, float dz, float ground) {
    add(g, slab(name, x - 0.11f, z - 0.11f, x + 0.11f, z + 0.11f, ground, ground + 6.4f, "lamp_pole", {true}));
    add(g, facingSlab(name + "_arm", x, z, dx, dz, 0, 1.7f, -0.06f, 0.06f, ground + 6.2f, ground + 6.34f, "lamp_pole"));
    add(g, facingSlab(name + "_light", x, z, dx, dz, 1.2f, 2.1f, -0.22f, 0.22f, ground + 6.0f, ground + 6.22f, "lamp_light"));
}

void tree(json& g, const std::string& name, float x, float z, float size, int look, float ground) {
    static const char* const kLeaves[] = {"leaves", "leaves_dark", "leaves_light"};
    const float trunk = 0.16f * size + 0.1f;
    add(g, slab(name, x - trunk, z - trunk, x + trunk, z + trunk, ground, ground + 2.2f * size, "bark", {true}));
    const bool cone = look % 4 == 3;
    add(g, shape(name + "_crown", cone ? "tree_cone" : "tree_crown", vec(x, ground + (cone ? 1.2f : 1.5f) * size, z),
                 vec(3.6f * size, (cone ? 5.5f : 4.4f) * size, 3.6f * size), kLeaves[look % 3]));
}

void bench(json& g, const std::string& name, float x, float z, float dx, float dz, float ground) {
    add(g, facingSlab(name, x, z, dx, dz, -0.2f, 0.2f, -0.8f, 0.8f, ground, ground + 0.42f, "metal_dark", true));
    add(g, facingSlab(name + "_seat", x, z, dx, dz, -0.28f, 0.28f, -0.95f, 0.95f, ground + 0.42f, ground + 0.5f, "bench_wood"));
    add(g, facingSlab(name + "_back", x, z, dx, dz, -0.3f, -0.22f, -0.95f, 0.95f, ground + 0.55f, ground + 1.0f, "bench_wood"));
}

void bin(json& g, const std::string& name, float x, float z, float ground) {
    add(g, slab(name, x - 0.25f, z - 0.25f, x + 0.25f, z + 0.25f, ground, ground + 0.9f, "bin_green", {true}));
}

void fountainBasin(json& g, const std::string& name, float x, float z) {
    const float top = L::kGroundTop;
    json rim = shape(name, "cylinder", vec(x, top + 0.35f, z), vec(9, 0.35f, 9), "fountain_stone");
    // The collider stays inside the round rim.
    rim["components"].push_back({{"type", "BoxCollider"}, {"fields", {{"size", vec(0.74f, 2, 0.74f)}}}});
    add(g, rim);
    add(g, shape(name + "_bowl", "cylinder", vec(x, top + 0.3f, z), vec(8, 0.32f, 8), "fountain_bowl"));
    add(g, shape(name + "_pedestal", "cylinder", vec(x, top + 1.1f, z), vec(0.9f, 1.1f, 0.9f), "fountain_stone"));
    add(g, shape(name + "_dish", "cylinder", vec(x, top + 2.2f, z), vec(3, 0.1f, 3), "fountain_stone"));
}

namespace {

void busStop(json& g, const std::string& name, float x, float z, float dx, float dz) {
    // (dx, dz) points from the shelter to the street; the shelter's back is 12.8 m from the
    // street's centre, its front open to the pavement.
    add(g, facingSlab(name, x, z, dx, dz, -0.1f, 0.0f, -3, 3, kPave, kPave + 2.5f, "shelter_glass", true));
    add(g, facingSlab(name + "_roof", x, z, dx, dz, -0.2f, 1.5f, -3.2f, 3.2f, kPave + 2.5f, kPave + 2.65f, "metal_dark"));
    add(g, facingSlab(name + "_side", x, z, dx, dz, 0.0f, 1.3f, -3, -2.92f, kPave, kPave + 2.5f, "shelter_glass"));
    add(g, facingSlab(name + "_seat", x, z, dx, dz, 0.0f, 0.45f, -2.5f, 2.5f, kPave + 0.42f, kPave + 0.5f, "bench_wood"));
    // The stop's sign by the kerb.
    const float sx = x + dx * 4.6f + dz * 2.5f, sz = z + dz * 4.6f - dx * 2.5f;
    add(g, slab(name + "_pole", sx - 0.06f, sz - 0.06f, sx + 0.06f, sz + 0.06f, kPave, kPave + 2.8f, "lamp_pole", {true}));
    add(g, slab(name + "_sign", sx - 0.35f, sz - 0.35f, sx + 0.35f, sz + 0.35f, kPave + 2.8f, kPave + 3.3f, "sign_shop"));
}

void trafficLight(json& g, const std::string& name, float x, float z, float dx, float dz, bool green) {
    // (dx, dz): towards the traffic it stops.
    add(g, slab(name, x - 0.1f, z - 0.1f, x + 0.1f, z + 0.1f, kPave, kPave + 3.4f, "lamp_pole", {true}));
    add(g, slab(name + "_head", x - 0.22f, z - 0.22f, x + 0.22f, z + 0.22f, kPave + 3.4f, kPave + 4.5f, "metal_dark"));
    const char* lamps[] = {green ? "metal_dark" : "signal_red", "metal_dark", green ? "signal_green" : "metal_dark"};
    for (int k = 0; k < 3; ++k) {
        const float y = kPave + 4.25f - 0.33f * static_cast<float>(k);
        add(g, facingSlab(name + "_lamp" + num(k), x, z, dx, dz, 0.22f, 0.27f, -0.12f, 0.12f, y - 0.12f, y + 0.12f, lamps[k]));
    }
}

struct Side {
    float x, z;    // the pavement's spot facing the middle of the block side
    float dx, dz;  // towards the street
    bool alongZ;   // the side runs along Z
};

}  // namespace

json streetFurniture(gen::PortableRandom& rng) {
    json g = group("StreetFurniture");
    json lamps = group("Lamps"), trees = group("StreetTrees"), bins = group("Bins"), stops = group("BusStops"),
         lights = group("TrafficLights");
    const float hw = L::kRoadWidth / 2;
    int n = 0;
    for (int i = 0; i < L::kBlocksX; ++i)
        for (int j = 0; j < L::kBlocksZ; ++j) {
            const float cx = L::gridX(i) + L::kBlock / 2, cz = L::gridZ(j) + L::kBlock / 2;
            const Side sides[] = {{cx, L::gridZ(j) + hw, 0, -1, false},
                                  {cx, L::gridZ(j + 1) - hw, 0, 1, false},
                                  {L::gridX(i) + hw, cz, -1, 0, true},
                                  {L::gridX(i + 1) - hw, cz, 1, 0, true}};
            for (const Side& s : sides) {
                const std::string id = num(n++);
                // In from the kerb: lamps and trees by the kerb, shelters by the buildings.
                auto at = [&](float along, float in, float& x, float& z) {
                    x = s.x - s.dx * in + (s.alongZ ? 0 : along);
                    z = s.z - s.dz * in + (s.alongZ ? along : 0);
                };
                float x, z;
                at(0, 0.7f, x, z);
                if (!keptClear(x, z, 1)) {
                    lamp(lamps, "Lamp_" + id, x, z, s.dx, s.dz, kPave);
                    at(1.4f, 0.9f, x, z);
                    bin(bins, "Bin_" + id, x, z, kPave);
                }
                for (float along : {-40.0f, 40.0f}) {
                    at(along, 1.1f, x, z);
                    const float size = rng.uniformFloat(0.9f, 1.25f);
                    const int look = rng.uniformInt(0, 2);
                    if (!keptClear(x, z, 2)) tree(trees, "Tree_" + id + (along < 0 ? "a" : "b"), x, z, size, look, kPave);
                }
            }
        }
    // Bus stops on a few busy block sides (block, side: 0 south, 1 north, 2 west, 3 east).
    const int kStops[][3] = {{2, 1, 0}, {5, 2, 3}, {6, 5, 1}, {3, 6, 2}, {1, 3, 3}, {7, 3, 2}, {4, 7, 0}, {5, 6, 0}};
    n = 0;
    for (const auto& st : kStops) {
        const float cx = L::gridX(st[0]) + L::kBlock / 2, cz = L::gridZ(st[1]) + L::kBlock / 2;
        const float in = 5.8f;  // the shelter's back from the kerb
        float x = cx, z = cz, dx = 0, dz = 0;
        if (st[2] == 0) z = L::gridZ(st[1]) + hw + in, dz = -1, x += 17;
        if (st[2] == 1) z = L::gridZ(st[1] + 1) - hw - in, dz = 1, x += 17;
        if (st[2] == 2) x = L::gridX(st[0]) + hw + in, dx = -1, z += 17;
        if (st[2] == 3) x = L::gridX(st[0] + 1) - hw - in, dx = 1, z += 17;
        if (!keptClear(x, z, 4)) busStop(stops, "BusStop_" + num(n++), x, z, dx, dz);
    }
    // Traffic lights at the main junctions, for show: green along Z, red along X.
    n = 0;
    for (int i : {2, 4, 6})
        for (int j : {2, 4, 6}) {
            const float c = hw + 1.2f;
            for (int k = 0; k < 4; ++k) {
                const float sx = k % 2 ? 1.0f : -1.0f, sz = k / 2 ? 1.0f : -1.0f;
                const float x = L::gridX(i) + sx * c, z = L::gridZ(j) + sz * c;
                if (keptClear(x, z, 1)) continue;
                // The pole at a corner faces the street arm beside it, alternating.
                const bool alongZ = k == 0 || k == 3;
                trafficLight(lights, "Signal_" + num(n++), x, z, alongZ ? 0 : sx, alongZ ? sz : 0, alongZ);
            }
        }
    // Lamps along the streets outside the grid, one side then the other.
    n = 0;
    for (const L::Road& r : L::roads()) {
        const bool alongZ = r.a.x == r.b.x;
        const float lo = alongZ ? std::min(r.a.z, r.b.z) : std::min(r.a.x, r.b.x);
        const float hi = alongZ ? std::max(r.a.z, r.b.z) : std::max(r.a.x, r.b.x);
        const float line = alongZ ? r.a.x : r.a.z;
        if (insideDowntown(alongZ, line, lo, hi)) continue;
        int k = 0;
        for (float t = lo + 30; t <= hi - 20; t += 45, ++k) {
            const float side = k % 2 ? 1.0f : -1.0f, off = hw + 0.7f;
            const float x = alongZ ? line + side * off : t, z = alongZ ? t : line + side * off;
            bool onRoad = false;  // not in a street that crosses this one
            for (const L::Road& o : L::roads()) {
                const bool oz = o.a.x == o.b.x;
                if (oz == alongZ) continue;
                const float oline = oz ? o.a.x : o.a.z;
                const float olo = oz ? std::min(o.a.z, o.b.z) : std::min(o.a.x, o.b.x), ohi = oz ? std::max(o.a.z, o.b.z) : std::max(o.a.x, o.b.x);
                const float along = oz ? x : z, across = oz ? z : x;
                onRoad |= std::abs(along - oline) < hw + L::kPavement + 1 && across > olo - hw - 1 && across < ohi + hw + 1;
            }
            if (onRoad || keptClear(x, z, 1)) continue;
            lamp(lamps, "StreetLamp_" + num(n++), x, z, alongZ ? -side : 0, alongZ ? 0 : -side, kPave);
        }
    }
    add(g, lamps);
    add(g, trees);
    add(g, bins);
    add(g, stops);
    add(g, lights);
    return g;
}

}  // namespace citygen
