// The grid's buildings: downtown towers on shop floors, old-town rows with gable roofs, the
// doorways' shop and café, and small green squares on the lots left open.
#include <algorithm>
#include <cmath>

#include "citygen/city_pieces.h"

namespace citygen {

namespace {

constexpr float kBay = 3;    // window bay, metres (the facade materials' patternWidth)
constexpr float kFloor = 4;  // storey in town (their patternHeight)
constexpr float kTop = L::kGroundTop;

const char* const kTowerWalls[] = {"tower_glass_blue", "tower_glass_teal", "tower_concrete", "tower_sand", "tower_slate"};
const char* const kOldWalls[] = {"oldtown_ochre", "oldtown_pink", "oldtown_cream", "oldtown_brick", "oldtown_green"};
const char* const kRoofs[] = {"roof_red", "roof_brown", "roof_grey"};

float snapUp(float v) { return std::ceil(v / kBay) * kBay; }
float snapDown(float v) { return std::floor(v / kBay) * kBay; }

const L::Doorway* doorwayOn(const L::Rect& lot) {
    for (const L::Doorway& d : L::kDoorways)
        if (d.street.x > lot.x0 && d.street.x < lot.x1 && std::abs(d.street.z - lot.z0) < 1) return &d;
    return nullptr;
}

/// A lot some named place keeps open (tested every few metres across it).
bool lotKeptOpen(const L::Rect& r) {
    for (float x = r.x0; x <= r.x1; x += 3)
        for (float z = r.z0; z <= r.z1; z += 3)
            if (keptClear(x, z, 0)) return true;
    return false;
}

bool onOpenBlock(const L::Lot& lot) {
    for (const auto& b : L::kOpenBlocks)
        if (b[0] == lot.block_i && b[1] == lot.block_j) return true;
    return false;
}

/// The cornice along the top of a box, a little proud of its walls.
json cornice(const std::string& name, float x0, float z0, float x1, float z1, float top) {
    return slab(name, x0 - 0.45f, z0 - 0.45f, x1 + 0.45f, z1 + 0.45f, top - 0.5f, top + 0.25f, "ledge");
}

/// Boxes on a flat roof: plant rooms and vents.
void roofDetails(json& g, const std::string& name, gen::PortableRandom& rng, float x0, float z0, float x1, float z1, float top) {
    const int count = rng.uniformInt(1, 3);
    for (int k = 0; k < count; ++k) {
        const float w = rng.uniformFloat(3, 7), d = rng.uniformFloat(3, 6), h = rng.uniformFloat(1.2f, 3);
        const float x = rng.uniformFloat(x0 + 2, std::max(x0 + 2.1f, x1 - 2 - w));
        const float z = rng.uniformFloat(z0 + 2, std::max(z0 + 2.1f, z1 - 2 - d));
        add(g, slab(name + "_roof" + num(k), x, z, x + w, z + d, top, top + h, "roof_detail"));
    }
}

void tower(json& g, const std::string& name, gen::PortableRandom& rng, const L::Rect& lot) {
    const float x0 = snapUp(lot.x0), x1 = snapDown(lot.x1), z0 = snapUp(lot.z0), z1 = snapDown(lot.z1);
    const bool landmark = rng.uniformInt(0, 11) == 0;
    const float h = kFloor * static_cast<float>(landmark ? rng.uniformInt(16, 22) : rng.uniformInt(4, 13));
    const char* wall = kTowerWalls[rng.uniformInt(0, 4)];
    const bool darkShops = rng.uniformInt(0, 2) == 0;
    add(g, slab(name, x0, z0, x1, z1, kTop, kTop + h, wall, {true}));
    add(g, slab(name + "_shops", x0 - 0.2f, z0 - 0.2f, x1 + 0.2f, z1 + 0.2f, kTop, kTop + kFloor,
                darkShops ? "shop_front_dark" : "shop_front"));
    add(g, cornice(name + "_ledge", x0, z0, x1, z1, kTop + h));
    float top = kTop + h, tx0 = x0, tz0 = z0, tx1 = x1, tz1 = z1;
    // Tall ones step back once or twice near the top.
    for (int tier = 0; h >= 28 && tier < (landmark ? 2 : 1) && rng.uniformInt(0, 2) != 0; ++tier) {
        tx0 += kBay * 2, tz0 += kBay * 2, tx1 -= kBay * 2, tz1 -= kBay * 2;
        if (tx1 - tx0 < 9 || tz1 - tz0 < 9) break;
        const float th = kFloor * static_cast<float>(rng.uniformInt(2, 5));
        add(g, slab(name + "_tier" + num(tier), tx0, tz0, tx1, tz1, top, top + th, wall));
        top += th;
        add(g, cornice(name + "_tierledge" + num(tier), tx0, tz0, tx1, tz1, top));
    }
    roofDetails(g, name, rng, tx0, tz0, tx1, tz1, top + 0.25f);
}

/// A row of narrow old-town houses across the lot, each its own colour, height and roof.
void oldTownRow(json& g, const std::string& name, gen::PortableRandom& rng, const L::Rect& lot, bool keepFront) {
    const float x0 = snapUp(lot.x0), x1 = snapDown(lot.x1), z1 = snapDown(lot.z1);
    const float z0 = keepFront ? lot.z0 : snapUp(lot.z0);
    const int bays = static_cast<int>(std::lround((x1 - x0) / kBay));
    const int cuts[] = {0, bays / 3, 2 * bays / 3, bays};
    for (int k = 0; k < 3; ++k) {
        const float a = x0 + kBay * static_cast<float>(cuts[k]), b = x0 + kBay * static_cast<float>(cuts[k + 1]);
        const float h = kFloor * static_cast<float>(rng.uniformInt(3, 5));
        const std::string id = k == 0 ? name : name + "_" + num(k);
        add(g, slab(id, a, z0, b, z1, kTop, kTop + h, kOldWalls[rng.uniformInt(0, 4)], {true}));
        if (rng.uniformInt(0, 1) == 0 || keepFront)
            add(g, slab(id + "_shops", a + 0.3f, z0 - 0.2f, b - 0.3f, z1 + 0.2f, kTop, kTop + kFloor, "shop_front"));
        add(g, cornice(id + "_ledge", a, z0, b, z1, kTop + h));
        if (rng.uniformInt(0, 9) < 6) {
            // The ridge runs along the longer side.
            Piece roof;
            roof.yaw = 90;
            add(g, shape(id + "_gable", "roof_gable", vec((a + b) / 2, kTop + h + 0.25f, (z0 + z1) / 2),
                         vec(z1 - z0 + 0.6f, rng.uniformFloat(3.5f, 5.5f), b - a + 0.6f), kRoofs[rng.uniformInt(0, 2)], roof));
        } else {
            roofDetails(g, id, rng, a, z0, b, z1, kTop + h + 0.25f);
        }
    }
}

/// The door of a doorway building with its frame and a lit sign above.
void doorFront(json& g, const L::Doorway& d) {
    const float x = d.street.x, wall = d.street.z + 0.5f;
    const std::string n = std::string("Door_") + d.name;
    add(g, slab(n + "_frame", x - 1.2f, wall - 0.25f, x + 1.2f, wall, kTop, kTop + 2.9f, "ledge"));
    add(g, slab(n, x - 0.9f, wall - 0.32f, x + 0.9f, wall - 0.2f, kTop, kTop + 2.5f, "door"));
    add(g, slab(n + "_sign", x - 2.5f, wall - 0.45f, x + 2.5f, wall, kTop + 3.05f, kTop + 3.85f,
                std::string(d.name) == "cafe" ? "sign_cafe" : "sign_shop"));
}

/// A lot left open: a lawn with a few trees and benches.
void greenLot(json& g, const std::string& name, gen::PortableRandom& rng, const L::Rect& lot) {
    add(g, flat(name + "_lawn", lot.cx(), lot.cz(), lot.x1 - lot.x0 - 4, lot.z1 - lot.z0 - 4, kTop + 0.13f, "city_grass"));
    for (int k = 0; k < 4; ++k) {
        const float x = lot.cx() + (k % 2 ? 1 : -1) * 11, z = lot.cz() + (k / 2 ? 1 : -1) * 11;
        if (keptClear(x, z, 1)) continue;
        const float s = rng.uniformFloat(0.9f, 1.3f);
        add(g, slab(name + "_trunk" + num(k), x - 0.25f, z - 0.25f, x + 0.25f, z + 0.25f, kTop, kTop + 2.6f * s, "bark", {true}));
        add(g, shape(name + "_crown" + num(k), "tree_crown", vec(x, kTop + 1.8f * s, z), vec(5 * s, 5.5f * s, 5 * s),
                     k % 2 ? "leaves" : "leaves_dark"));
    }
}

}  // namespace

json buildings(gen::PortableRandom& rng) {
    json g = group("Buildings");
    json downtown = group("Downtown"), oldTown = group("OldTown"), greens = group("PocketParks");
    for (const L::Lot& lot : L::gridLots()) {
        const std::string name = "B_" + num(lot.block_i) + "_" + num(lot.block_j) + "_" + num(lot.index);
        // Drawn first, so one lot's change leaves the others as the seed made them.
        const bool open = rng.uniformInt(0, 9) == 0;
        if (onOpenBlock(lot)) continue;
        bool reserved = false;
        for (const L::Rect& r : L::reserved()) reserved |= L::overlaps(r, lot.r);
        if (reserved) continue;
        const L::Doorway* door = doorwayOn(lot.r);
        if (!door && lotKeptOpen(lot.r)) continue;
        if (!door && open) {
            greenLot(greens, name, rng, lot.r);
            continue;
        }
        const bool old = L::districtAt(lot.r.cx(), lot.r.cz()) == L::District::OldTown;
        if (old || door) oldTownRow(old ? oldTown : downtown, name, rng, lot.r, door != nullptr);
        else tower(downtown, name, rng, lot.r);
        if (door) doorFront(old ? oldTown : downtown, *door);
    }
    add(g, downtown);
    add(g, oldTown);
    add(g, greens);
    return g;
}

}  // namespace citygen
