// The districts around the grid: the residential quarter, the park and the old-town square,
// the shore, the garage building, and the interiors behind the doorways.
#include <algorithm>
#include <cmath>

#include "citygen/city_furniture.h"
#include "citygen/city_pieces.h"
#include "gen/city_paths.h"

namespace citygen {

namespace {

constexpr float kTop = L::kGroundTop;
// Wall heights are whole multiples of this, so house window rows meet the eaves uncut. The ground
// at 20 m is exactly 6 storeys of 10/3 m up, as it is 5 of the town's 4 m floors.
constexpr float kStorey = 10.0f / 3;  // the houses' patternHeight

// residential() picks from these two tables with the fixed index ranges 0 to 3 and 0 to 2, so a
// change in their length needs the same change there. The names must match rows of the material
// table.
const char* const kHouseWalls[] = {"house_white", "house_yellow", "house_blue", "house_peach"};
const char* const kRoofs[] = {"roof_red", "roof_brown", "roof_grey"};

// Tests the rectangle against each road's bounding box, widened on all sides by half the road and
// its pavement. That is exact for roads along an axis; a slanted one would block its whole
// bounding box. Rectangles that only touch do not count as overlapping.
bool onAnyRoad(float x0, float z0, float x1, float z1) {
    for (const L::Road& r : L::roads()) {
        const float hw = r.width / 2 + L::kPavement;
        const float rx0 = std::min(r.a.x, r.b.x) - hw, rx1 = std::max(r.a.x, r.b.x) + hw;
        const float rz0 = std::min(r.a.z, r.b.z) - hw, rz1 = std::max(r.a.z, r.b.z) + hw;
        if (x0 < rx1 && rx0 < x1 && z0 < rz1 && rz0 < z1) return true;
    }
    return false;
}

// Reserved areas are kept 3 m away by growing the rectangle. Named places are circles and rings,
// so they are probed with keptClear on a 3 m grid instead: a 12 m wide house is tested at 0, 3, 6,
// 9 and 12 m.
bool clearOfReserved(const L::Rect& r) {
    for (const L::Rect& q : L::reserved())
        if (L::overlaps(q, {r.x0 - 3, r.z0 - 3, r.x1 + 3, r.z1 + 3})) return false;
    for (float x = r.x0; x <= r.x1; x += 3)
        for (float z = r.z0; z <= r.z1; z += 3)
            if (keptClear(x, z, 1)) return false;
    return true;
}

}  // namespace

// Walks a fixed row of plots along three grid lines, draws a house for each plot, then drops those
// that do not fit. In the offsets below, side is 1 or -1 and points away from the street, so one
// set of formulas serves both sides.
json residential(gen::PortableRandom& rng) {
    json g = group("Residential");
    int n = 0;
    for (int row : {1, 3, 5}) {
        const float line = L::gridZ(row);
        for (float side : {-1.0f, 1.0f}) {
            // Plots are 34 m apart, which becomes 33 or 36 m once x0 is rounded. The widest house
            // with its hedge ends at x0 + 18 and the next hedge starts at x0 + 30 or later,
            // leaving 12 m for the tree.
            for (float x = L::kResidential.x0 + 22; x < 2150 - 20; x += 34) {
                // All random values of a plot are drawn before it can be rejected, so dropping one
                // house leaves the later ones as the seed made them. Keep new draws above the
                // continue.
                const float w = rng.uniformInt(0, 1) ? 12 : 15, d = rng.uniformFloat(9, 11);
                const float floors = static_cast<float>(rng.uniformInt(1, 2));
                const char* wall = kHouseWalls[rng.uniformInt(0, 3)];
                const char* roof = kRoofs[rng.uniformInt(0, 2)];
                const float treeSize = rng.uniformFloat(0.9f, 1.3f);
                const float front = line + side * (L::kRoadWidth / 2 + L::kPavement + 7);
                const float back = front + side * d;
                // The corner is rounded to a whole 3 m bay and both widths, 12 and 15, are
                // multiples of 3, so no window is cut: x = 1000 gives walls from 999 to 1011 or
                // 1014.
                const float x0 = std::round(x / 3) * 3, x1 = x0 + w;
                const L::Rect r{x0, std::min(front, back), x1, std::max(front, back)};
                // Only the house's centre has to lie in the quarter, so a wall may reach past its
                // border. The number n is taken after this test, which keeps the house names
                // consecutive.
                if (!L::kResidential.contains(r.cx(), r.cz()) || onAnyRoad(r.x0, r.z0, r.x1, r.z1) || !clearOfReserved(r)) continue;
                const std::string id = "House_" + num(n++);
                const float h = kStorey * floors;
                add(g, slab(id, r.x0, r.z0, r.x1, r.z1, kTop, kTop + h, wall, {true}));
                add(g, slab(id + "_ledge", r.x0 - 0.2f, r.z0 - 0.2f, r.x1 + 0.2f, r.z1 + 0.2f, kTop + h - 0.2f, kTop + h, "ledge"));
                // The gable mesh is 1 m in each direction, so the scale is its size in metres,
                // with 0.6 m of overhang on each side. Its ridge runs along X, already the longer
                // side, since w is at least 12 and d at most 11.
                add(g, shape(id + "_roof", "roof_gable", vec(r.cx(), kTop + h, r.cz()), vec(w + 1.2f, 3.2f, d + 1.2f), roof));
                // The chimney stands 1.5 m behind the ridge. Its foot, 1 m above the walls, is
                // hidden inside the roof, which is still over 1.9 m high there, and its top clears
                // the 3.2 m ridge by 0.4 m.
                const float cx = r.x1 - 2.5f, cz = r.cz() + side * 1.5f;
                add(g, slab(id + "_chimney", cx - 0.5f, cz - 0.5f, cx + 0.5f, cz + 0.5f, kTop + h + 1.0f, kTop + h + 3.6f, "roof_detail"));
                // The front door, facing the street.
                const float dz = front - side * 0.12f;
                // The door stands 12 cm proud of the wall. Which of dz and front is smaller
                // depends on the side of the street, so min and max put the lower z first, as for
                // the hedges below.
                add(g, slab(id + "_door", r.cx() - 0.6f, std::min(dz, front), r.cx() + 0.6f, std::max(dz, front), kTop, kTop + 2.2f, "door"));
                // A low hedge along the garden's front, open at the path, and a tree.
                const float hz = line + side * (L::kRoadWidth / 2 + L::kPavement + 0.6f);
                // The two hedges stop 1 m either side of the house's centre, a 2 m gap for the 1.6
                // m path.
                add(g, slab(id + "_hedgeL", x0 - 3, std::min(hz, hz + side * 0.7f), r.cx() - 1, std::max(hz, hz + side * 0.7f), kTop,
                            kTop + 0.9f, "hedge"));
                add(g, slab(id + "_hedgeR", r.cx() + 1, std::min(hz, hz + side * 0.7f), x1 + 3, std::max(hz, hz + side * 0.7f), kTop,
                            kTop + 0.9f, "hedge"));
                add(g, flat(id + "_path", r.cx(), (hz + front) / 2, 1.6f, std::abs(front - hz), kTop + 0.03f, "park_path"));
                // The tree stands 1 m beyond the hedge's west end. Since n has already been
                // advanced, House_0 passes 1 here.
                tree(g, id + "_tree", x0 - 4, (hz + front) / 2 + side * 1.5f, treeSize, n, kTop);
            }
        }
    }
    return g;
}

// Lays out the fixed pieces from the fountains' positions, then scatters trees and rejects those
// that would stand on them. Only the trees use rng, so moving a path or bench does not shift the
// random sequence.
json park(gen::PortableRandom& rng) {
    json g = group("Park");
    const L::Rect& p = L::kPark;
    const L::P2 centre = L::kFountains[0];
    const float y = kTop + 0.03f;
    // Paths: a cross through the middle fountain, a square walk round it, a path to the second.
    add(g, flat("Path_NS", centre.x, p.cz(), 5, p.z1 - p.z0, y, "park_path"));
    add(g, flat("Path_EW", p.cx(), centre.z, p.x1 - p.x0, 5, y, "park_path"));
    // Plazas lie 5 mm above the paths they cover, so the overlapping faces do not share a plane
    // and flicker.
    add(g, flat("Plaza", centre.x, centre.z, 24, 24, y + 0.005f, "plaza"));
    const L::P2 second = L::kFountains[1];
    // The two link paths form an L, and their sizes are plain differences. The second fountain
    // must therefore lie at a smaller x and a larger z than the first; the tree tests below assume
    // the same.
    add(g, flat("Path_second", (second.x + centre.x) / 2, second.z, centre.x - second.x, 4, y, "park_path"));
    add(g, flat("Path_second_s", second.x, (second.z + centre.z) / 2, 4, second.z - centre.z, y, "park_path"));
    add(g, flat("Plaza_second", second.x, second.z, 16, 16, y + 0.005f, "plaza"));
    for (int k = 0; k < 2; ++k) fountainBasin(g, "Fountain_" + num(k), L::kFountains[k].x, L::kFountains[k].z);
    // Benches round the middle fountain, facing it.
    int n = 0;
    // (dx, dz) is the direction a bench faces. It sits 10 m back along it and 5 m to one side,
    // clear of the 5 m wide path: k = 0 gives benches at (-10, -5) and (-10, 5) from the fountain,
    // facing +x.
    for (int k = 0; k < 4; ++k) {
        const float dx = k == 0 ? 1.0f : k == 1 ? -1.0f : 0, dz = k == 2 ? 1.0f : k == 3 ? -1.0f : 0;
        for (float s : {-5.0f, 5.0f}) {
            const float bx = centre.x - dx * 10 + dz * s, bz = centre.z - dz * 10 + dx * s;
            bench(g, "Bench_" + num(n++), bx, bz, dx, dz, y);
        }
    }
    // Benches and lamps along the cross paths.
    for (float t = p.z0 + 20; t < p.z1 - 10; t += 40) {
        // Leaves out the plaza. A bench exactly 20 m before the centre is kept, and its lamp, 8 m
        // further on, then stands on the plaza's edge at 12 m.
        if (std::abs(t - centre.z) < 20) continue;
        bench(g, "Bench_" + num(n++), centre.x + 4, t, -1, 0, y);
        lamp(g, "ParkLamp_" + num(n++), centre.x - 3.4f, t + 8, 1, 0, y);
    }
    for (float t = p.x0 + 20; t < p.x1 - 10; t += 40) {
        // The second test keeps benches off the link path that joins this one at second.x.
        if (std::abs(t - centre.x) < 20 || std::abs(t - second.x) < 12) continue;
        bench(g, "Bench_" + num(n++), t, centre.z + 4, 0, -1, y);
        lamp(g, "ParkLamp_" + num(n++), t + 8, centre.z - 3.4f, 0, 1, y);
    }
    // Trees everywhere else, clear of the paths, plazas, fountains and kept places.
    for (int k = 0; k < 170; ++k) {
        // These are 170 tries, not 170 trees. Each try makes its four draws before any test, so a
        // changed test affects only its own trees; names use k and so have gaps.
        const float x = rng.uniformFloat(p.x0 + 6, p.x1 - 6), z = rng.uniformFloat(p.z0 + 6, p.z1 - 6);
        const float size = rng.uniformFloat(0.9f, 1.6f);
        const int look = rng.uniformInt(0, 3);
        if (std::abs(x - centre.x) < 6 || std::abs(z - centre.z) < 6) continue;
        // The limits are half sizes plus room for the tree: 12 + 4 for the main plaza, then 8 + 4
        // for the second and 2 + 3 for the link paths.
        if (std::abs(x - centre.x) < 16 && std::abs(z - centre.z) < 16) continue;
        if (std::abs(x - second.x) < 12 && std::abs(z - second.z) < 12) continue;
        if (std::abs(z - second.z) < 5 && x > second.x - 2 && x < centre.x) continue;
        if (std::abs(x - second.x) < 5 && z > centre.z && z < second.z) continue;
        if (std::abs(z - centre.z) < 10 || std::abs(x - centre.x) < 10) continue;  // benches and lamps
        if (keptClear(x, z, 3)) continue;
        tree(g, "ParkTree_" + num(k), x, z, size, look, kTop);
    }
    // The old-town square: its fountain, benches facing it and a ring of trees.
    json square = group("OldTownSquare");
    const L::P2 f = L::kFountains[2];
    fountainBasin(square, "Fountain_2", f.x, f.z);
    for (int k = 0; k < 4; ++k) {
        const float dx = k == 0 ? 1.0f : k == 1 ? -1.0f : 0, dz = k == 2 ? 1.0f : k == 3 ? -1.0f : 0;
        bench(square, "SquareBench_" + num(k), f.x - dx * 11, f.z - dz * 11, dx, dz, kTop + 0.12f);
    }
    for (int k = 0; k < 8; ++k) {
        // The half step puts the first tree at 22.5 degrees, so no tree stands straight behind a
        // bench on the axes.
        const float a = 6.2831853f * (static_cast<float>(k) + 0.5f) / 8;
        tree(square, "SquareTree_" + num(k), f.x + 30 * std::sin(a), f.z + 30 * std::cos(a), 1.2f, k, kTop + 0.12f);
    }
    add(g, square);
    return g;
}

// One counter n numbers parasols, lifeguard towers and trees alike, so their numbers run on from
// one kind to the next.
json shore(gen::PortableRandom& rng) {
    json g = group("Shore");
    const char* const kParasols[] = {"umbrella_red", "umbrella_white", "umbrella_blue"};
    const float y = kTop + 0.03f;
    int n = 0;
    for (float x = L::kGridStartX - 260; x < L::gridX(L::kBlocksX) + 260; x += 28) {
        for (float z : {150.0f, 118.0f, 92.0f}) {
            // With spots 28 m apart and rows at least 26 m apart, shifts of up to 4 and 3 m still
            // leave 20 m between neighbours in each direction.
            const float jx = x + rng.uniformFloat(-4, 4), jz = z + rng.uniformFloat(-3, 3);
            const char* colour = kParasols[rng.uniformInt(0, 2)];
            const std::string id = num(n++);
            add(g, slab("Parasol_" + id, jx - 0.05f, jz - 0.05f, jx + 0.05f, jz + 0.05f, y, y + 2.3f, "metal_dark", {true}));
            // The parasol mesh has its rim at height 0, radius 0.5 and tip at 0.28. Scaled, it is
            // 1.6 m in radius with its tip near y + 2.55, which covers the pole's end at y + 2.3.
            add(g, shape("Parasol_" + id + "_top", "parasol", vec(jx, y + 2.1f, jz), vec(3.2f, 1.6f, 3.2f), colour));
            add(g, slab("Lounger_" + id, jx + 0.6f, jz - 1.0f, jx + 1.3f, jz + 1.0f, y, y + 0.35f, "lounger"));
        }
    }
    // Lifeguard towers by the water.
    for (float x = 400; x < 2300; x += 420) {
        const std::string id = num(n++);
        const float z = L::kWaterEdgeZ + 8;
        // Three boxes are stacked, each starting where the one below ends and reaching 0.3 m
        // further out, so a changed height must be carried into the next.
        add(g, slab("Lifeguard_" + id, x - 1.5f, z - 1.5f, x + 1.5f, z + 1.5f, y, y + 2.5f, "fence", {true}));
        add(g, slab("Lifeguard_" + id + "_cabin", x - 1.8f, z - 1.8f, x + 1.8f, z + 1.8f, y + 2.5f, y + 4.7f, "lifeguard"));
        add(g, slab("Lifeguard_" + id + "_roof", x - 2.1f, z - 2.1f, x + 2.1f, z + 2.1f, y + 4.7f, y + 4.9f, "umbrella_white"));
    }
    // Trees along the promenade's beach side.
    for (float x = L::kGridStartX - 280; x < L::gridX(L::kBlocksX) + 280; x += 36) {
        const float z = L::kShoreRoadZ - L::kRoadWidth / 2 - L::kPavement - 2;
        if (std::abs(x - L::gridX(1)) < 14 || std::abs(x - L::gridX(5)) < 14) continue;
        tree(g, "ShoreTree_" + num(n++), x, z, 1.2f, 3, y);
    }
    return g;
}

json garageBuilding() {
    json g = group("Garage");
    const L::Rect& r = L::kGarageBuilding;
    const float h = 8;
    add(g, slab("Garage_building", r.x0, r.z0, r.x1, r.z1, kTop, kTop + h, "garage_wall", {true}));
    add(g, slab("Garage_ledge", r.x0 - 0.4f, r.z0 - 0.4f, r.x1 + 0.4f, r.z1 + 0.4f, kTop + h - 0.4f, kTop + h + 0.2f, "ledge"));
    add(g, slab("Garage_roofunit", r.x0 + 6, r.z0 + 6, r.x0 + 14, r.z0 + 12, kTop + h + 0.2f, kTop + h + 2, "roof_detail"));
    // Three roller doors on the street side (west), under a lit sign.
    for (int k = 0; k < 3; ++k) {
        // Doors are centred 5, 15 and 25 m from z0, while the sign is centred on the building. The
        // two line up only if the building is 30 m deep.
        const float z = r.z0 + 5 + static_cast<float>(k) * 10;
        add(g, slab("Garage_door" + num(k), r.x0 - 0.15f, z - 2.6f, r.x0, z + 2.6f, kTop, kTop + 4.4f, "garage_door"));
        add(g, slab("Garage_doorframe" + num(k), r.x0 - 0.25f, z - 2.9f, r.x0, z + 2.9f, kTop + 4.4f, kTop + 4.7f, "ledge"));
    }
    add(g, slab("Garage_sign", r.x0 - 0.35f, r.cz() - 7, r.x0, r.cz() + 7, kTop + 5.4f, kTop + 7.0f, "garage_sign"));
    add(g, flat("Garage_apron", r.x0 - 3, r.cz(), 6, r.z1 - r.z0, kTop + 0.125f, "asphalt"));
    return g;
}

// Builds one room per doorway, a point outside it and a pair of triggers. The triggers refer to
// other objects by path strings, so the group and object names here are part of how the doorways
// work.
json interiors() {
    json g = group("Interiors");
    for (const L::Doorway& d : L::kDoorways) {
        // For the doorway "cafe" base is "Interiors/Room_cafe". It must follow the nesting of the
        // groups, or the targets and light paths built from it no longer match.
        const std::string room = std::string("Room_") + d.name, base = "Interiors/" + room;
        const bool cafe = std::string(d.name) == "cafe";
        json r = group(room);
        const float x = d.room.x, z = d.room.z;  // the entrance, in the middle of the south wall
        // w is half the width: the room is 16 m wide, 12 m deep and 4 m high inside, with the
        // walls added outside that space.
        const float w = 8, depth = 12, top = kTop + 4;
        add(r, slab(room + "_floor", x - w, z, x + w, z + depth, kTop, kTop + 0.05f, "interior_floor", {false, false}));
        // The south and north walls run 0.3 m past the room at both ends to fill the corners; the
        // west and east walls fit between them without overlapping.
        add(r, slab(room + "_wallS", x - w - 0.3f, z - 0.3f, x + w + 0.3f, z, kTop, top, "interior_wall", {true}));
        add(r, slab(room + "_wallN", x - w - 0.3f, z + depth, x + w + 0.3f, z + depth + 0.3f, kTop, top, "interior_wall", {true}));
        add(r, slab(room + "_wallW", x - w - 0.3f, z, x - w, z + depth, kTop, top, "interior_wall", {true}));
        add(r, slab(room + "_wallE", x + w, z, x + w + 0.3f, z + depth, kTop, top, "interior_wall", {true}));
        add(r, slab(room + "_ceiling", x - w - 0.3f, z - 0.3f, x + w + 0.3f, z + depth + 0.3f, top, top + 0.3f, "interior_ceiling"));
        // The wall behind has no opening. This is only a panel on its inner face, and the way out
        // is the trigger placed in front of it.
        add(r, slab(room + "_door", x - 0.9f, z, x + 0.9f, z + 0.12f, kTop, kTop + 2.5f, "door"));
        // The counter along the back and, by kind, shelves of goods or tables.
        add(r, slab(room + "_counter", x - 4, z + depth - 2.4f, x + 4, z + depth - 1.4f, kTop, kTop + 1.05f, "interior_wood", {true}));
        if (!cafe) {
            for (float side : {-1.0f, 1.0f}) {
                const float sx0 = side < 0 ? x - w + 0.1f : x + w - 1.1f;
                add(r, slab(room + "_shelf" + (side < 0 ? "W" : "E"), sx0, z + 2, sx0 + 1, z + depth - 3, kTop, kTop + 2.2f,
                            "interior_shelf", {true}));
                for (int k = 0; k < 3; ++k) {
                    const float gy = kTop + 0.5f + 0.65f * static_cast<float>(k);
                    add(r, slab(room + "_goods" + (side < 0 ? "W" : "E") + num(k), sx0 + 0.15f, z + 2.3f, sx0 + 0.85f,
                                z + depth - 3.3f, gy, gy + 0.3f, k % 2 ? "interior_goods_2" : "interior_goods"));
                }
            }
        } else {
            for (int k = 0; k < 4; ++k) {
                // Bit 0 of k picks the west or east side and k / 2 the row, at 3.5 or 7 m. The
                // middle stays open for the arrival point, and the counter starts at 9.6 m.
                const float tx = x + (k % 2 ? 4.0f : -4.0f), tz = z + 3.5f + (k / 2 ? 3.5f : 0.0f);
                const std::string t = room + "_table" + num(k);
                add(r, slab(t, tx - 0.15f, tz - 0.15f, tx + 0.15f, tz + 0.15f, kTop, kTop + 0.75f, "metal_dark", {true}));
                add(r, slab(t + "_top", tx - 0.6f, tz - 0.6f, tx + 0.6f, tz + 0.6f, kTop + 0.75f, kTop + 0.8f, "interior_wood"));
                for (float s : {-1.0f, 1.0f})
                    add(r, slab(t + "_chair" + (s < 0 ? "a" : "b"), tx + s * 1.0f - 0.22f, tz - 0.22f, tx + s * 1.0f + 0.22f,
                                tz + 0.22f, kTop, kTop + 0.45f, "interior_shelf"));
            }
        }
        // The room's light: one moving-free renderer with no children, so switching it does
        // not rebuild the city's batches.
        json lights = {{"name", "Lights"},
                       {"position", vec(x, top - 0.05f, z + depth / 2)},
                       {"scale", vec(6, 0.08f, 3)},
                       {"components", json::array({{{"type", "MeshRenderer"},
                                                    {"fields", {{"mesh", "box"}, {"material", "interior_lamp"}, {"castShadows", false}}}}})}};
        // The object must stay named Lights directly under the room, because both triggers pass
        // base + "/Lights". Its top is 1 cm below the ceiling, so the faces do not coincide.
        add(r, lights);
        // The player arrives 5 m inside, well away from the way-out trigger centred 0.6 m from the
        // wall, and so is not sent straight back.
        add(r, {{"name", "Arrive"}, {"position", vec(x, kTop + 0.1f, z + 5)}, {"rotation", vec(0, d.room.heading, 0)}});
        add(g, r);
        // Where the player comes out: on the pavement, a few steps in front of the door.
        const float h = d.street.heading * 3.14159265f / 180;
        // A heading of 0 points along +z and 90 along +x; 180, for example, puts the point 3 m
        // towards -z. That distance keeps the returning player out of the entry trigger.
        const float ox = d.street.x + std::sin(h) * 3, oz = d.street.z + std::cos(h) * 3;
        add(g, {{"name", std::string(d.name) + "_outside"}, {"position", vec(ox, kTop + 0.2f, oz)}, {"rotation", vec(0, d.street.heading, 0)}});
        // Makes a trigger for either direction; inward sets both flags, so exactly one is true.
        // The centre is 1 m up because the boxes are 2 m high and should start at the ground.
        auto doorway = [&](const std::string& name, float px, float pz, json size, bool inward, const std::string& target) {
            json fields = {{"teleport_to_int", inward},
                           {"teleport_to_city", !inward},
                           {"game_controller_object", "Game_controller"},
                           {"garage_controller_object", "Garage_controller"},
                           {"int_lights", base + "/Lights"},
                           {"teleport_point", target}};
            return json{{"name", name},
                        {"position", vec(px, kTop + 1, pz)},
                        {"scale", size},
                        {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                                                    {{"type", "Int_teleport_point"}, {"fields", fields}}})}};
        };
        add(g, doorway(std::string(d.name) + "_door_in", d.street.x, d.street.z, vec(1.6f, 2, 0.6f), true, base + "/Arrive"));
        // The outside point is a child of Interiors and not of the room, so its path is built
        // without base.
        add(g, doorway(std::string(d.name) + "_door_out", x, z + 0.6f, vec(1.6f, 2, 0.8f), false,
                       "Interiors/" + std::string(d.name) + "_outside"));
    }
    return g;
}

}  // namespace citygen
