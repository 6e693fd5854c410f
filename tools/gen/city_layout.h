#pragma once
// The city's plan: districts, streets, lots and the named places the game's fragments fill.
// Every generator that puts something in the city reads it from here, so a coin lies on a
// pavement the city generator really laid and a home stands on a lot no tower took.
// Coordinates are metres in the world's X/Z; the ground's top is at kGroundTop everywhere.
#include <string>
#include <vector>

namespace gen::layout {

inline constexpr float kGroundTop = 20.0f;

/// The game's world rectangle (a player or car outside it is put back).
inline constexpr float kWorldMinX = -500, kWorldMaxX = 2500, kWorldMinZ = -570, kWorldMaxZ = 2500;

struct P2 {
    float x, z;
};

struct Rect {
    float x0, z0, x1, z1;
    constexpr bool contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    constexpr float cx() const { return (x0 + x1) / 2; }
    constexpr float cz() const { return (z0 + z1) / 2; }
};

/// A named spot: where something stands and which way it faces (degrees about Y, 0 = +Z).
struct Place {
    const char* name;
    float x, z, heading;
};

// --- Downtown: a grid of streets around the first-run start points -------------------------
inline constexpr float kGridStartX = 610, kGridStartZ = 610;
inline constexpr int kBlocksX = 8, kBlocksZ = 8;
inline constexpr float kBlock = 120;     // street centre to street centre
inline constexpr float kRoadWidth = 14;  // two lanes, one each way (traffic keeps right)
inline constexpr float kLaneOffset = kRoadWidth / 4;
inline constexpr float kPavement = 6;    // pavement width beside each street, kerb included

constexpr float gridX(int i) { return kGridStartX + i * kBlock; }
constexpr float gridZ(int j) { return kGridStartZ + j * kBlock; }

/// Districts. Downtown is the grid; the others lie around it and are reached by its streets.
enum class District { Downtown, OldTown, Park, Shore, Residential, Open };

/// The west columns of the grid are the old town (lower blocks), the rest downtown towers.
inline constexpr int kOldTownColumns = 3;
inline constexpr Rect kDowntown{gridX(0), gridZ(0), gridX(kBlocksX), gridZ(kBlocksZ)};
/// The park south of the grid, between it and the shore road.
inline constexpr Rect kPark{gridX(1) + kRoadWidth / 2, 240, gridX(5) - kRoadWidth / 2, gridZ(0) - kRoadWidth / 2};
/// The shore road runs east-west at this Z; south of it the beach, then the sea.
inline constexpr float kShoreRoadZ = 200;
/// The water's edge: the sea lies south of it, up to the world's south edge.
inline constexpr float kWaterEdgeZ = 60;
inline constexpr Rect kBeach{-400, kWaterEdgeZ, 2400, kShoreRoadZ - kRoadWidth / 2 - kPavement};
inline constexpr Rect kSea{-500, -570, 2500, kWaterEdgeZ};
/// The sea zone the character hears inside (a trigger box over the water's edge).
inline constexpr Rect kSeaZone{-500, kWaterEdgeZ - 120, 2500, kWaterEdgeZ};
/// Houses east of the grid.
inline constexpr Rect kResidential{gridX(kBlocksX) + kRoadWidth / 2, gridZ(1), 2200, gridZ(6)};

/// Street segments (centre lines). Straight, axis-aligned, two-way.
struct Road {
    P2 a, b;
    float width = kRoadWidth;
};

inline std::vector<Road> roads() {
    std::vector<Road> r;
    for (int i = 0; i <= kBlocksX; ++i) r.push_back({{gridX(i), gridZ(0)}, {gridX(i), gridZ(kBlocksZ)}});
    for (int j = 0; j <= kBlocksZ; ++j) r.push_back({{gridX(0), gridZ(j)}, {gridX(kBlocksX), gridZ(j)}});
    // Two streets down past the park to the shore road, and the shore road itself.
    r.push_back({{gridX(1), kShoreRoadZ}, {gridX(1), gridZ(0)}});
    r.push_back({{gridX(5), kShoreRoadZ}, {gridX(5), gridZ(0)}});
    r.push_back({{gridX(0) - 300, kShoreRoadZ}, {gridX(kBlocksX) + 300, kShoreRoadZ}});
    // The residential loop east of the grid.
    r.push_back({{gridX(kBlocksX), gridZ(1)}, {2150, gridZ(1)}});
    r.push_back({{gridX(kBlocksX), gridZ(3)}, {2150, gridZ(3)}});
    r.push_back({{gridX(kBlocksX), gridZ(5)}, {2150, gridZ(5)}});
    r.push_back({{2150, gridZ(1)}, {2150, gridZ(5)}});
    return r;
}

/// Where streets meet (every grid crossing and the ends of the outer streets).
inline std::vector<P2> junctions() {
    std::vector<P2> j;
    for (int i = 0; i <= kBlocksX; ++i)
        for (int k = 0; k <= kBlocksZ; ++k) j.push_back({gridX(i), gridZ(k)});
    j.push_back({gridX(1), kShoreRoadZ});
    j.push_back({gridX(5), kShoreRoadZ});
    for (int k : {1, 3, 5}) j.push_back({2150, gridZ(k)});
    return j;
}

/// Zebra crossings: across each street arm a few metres out from a downtown junction.
struct Crossing {
    P2 centre;
    bool acrossX;  // true: the crossing runs along X (it crosses a north-south street)
};

inline std::vector<Crossing> crossings() {
    std::vector<Crossing> c;
    const float out = kRoadWidth / 2 + 4;
    for (int i = 0; i <= kBlocksX; ++i)
        for (int k = 0; k <= kBlocksZ; ++k) {
            if ((i + k) % 2) continue;  // every other junction: enough for walkers, fewer for drivers
            if (k < kBlocksZ) c.push_back({{gridX(i), gridZ(k) + out}, true});
            if (i < kBlocksX) c.push_back({{gridX(i) + out, gridZ(k)}, false});
        }
    return c;
}

// --- Named places -----------------------------------------------------------------------------
// Where the game puts the car and the player on a first run and where it puts them back when
// they are lost (the game's own copies are in src/core/game_controller.cpp).
inline constexpr Place kCarStart{"car_start", 1034.5f, 1083.23f, 126.3f};
inline constexpr Place kPlayerStart{"player_start", 1068.53f, 1085.11f, 271.5f};
inline constexpr Place kPlayerRescue{"player_rescue", 1033.5f, 1064.8f, 0};
inline constexpr Place kCarRescue{"car_rescue", 1040.6f, 1074.5f, 0};
inline constexpr Place kKeptClear[] = {kCarStart, kPlayerStart, kPlayerRescue, kCarRescue};
inline constexpr float kClearRadius = 20;

/// The start square: the block holding the start points stays an open plaza.
inline constexpr Rect kStartSquare{gridX(3) + kRoadWidth / 2, gridZ(3) + kRoadWidth / 2, gridX(4) - kRoadWidth / 2,
                                   gridZ(4) - kRoadWidth / 2};

/// The prompt triggers: where a new game starts and beside the car.
inline constexpr Place kPromptStart{"prompt_start", 1068.53f, 1085.11f, 0};
inline constexpr Place kPromptCar{"prompt_car", 1040.0f, 1076.0f, 0};

/// The house dealer stands on the start square, in sight of the first-run player.
inline constexpr Place kDealer{"dealer", 1075.0f, 1060.0f, 300.0f};

/// Rating terminal spawn points: open spots on squares the player passes often.
inline constexpr Place kRatingTerminals[] = {
    {"rating_terminal_0", 1000.0f, 1040.0f, 90.0f},
    {"rating_terminal_1", 1180.0f, 1060.0f, 180.0f},
    {"rating_terminal_2", 880.0f, 520.0f, 0.0f},
};

/// The three homes for sale: the lot the house stands on, where its seller waits (on the
/// pavement in front), and the marker the minimap shows once the offer is accepted.
struct Home {
    const char* kind;  // "country_house", "apartment", "dormitory"
    Rect lot;
    Place seller;
};
inline constexpr Home kHomes[] = {
    {"country_house", {1620, 890, 1680, 950}, {"seller_country_house", 1650, 960, 0}},
    {"apartment", {gridX(5) + 14, gridZ(4) + 14, gridX(5) + 50, gridZ(4) + 50}, {"seller_apartment", gridX(5) + 32, gridZ(4) + 11, 180}},
    {"dormitory", {1880, 990, 1960, 1040}, {"seller_dormitory", 1920, 980, 180}},
};

/// The garage building (for show: the garage screen opens from the HUD button).
inline constexpr Rect kGarageBuilding{gridX(4) + 14, gridZ(3) + 14, gridX(4) + 54, gridZ(3) + 44};

/// Fountains in the park and on the old-town square.
inline constexpr P2 kFountains[] = {{kPark.cx(), kPark.cz()}, {kPark.x0 + 90, kPark.cz() + 60}, {gridX(1) + 60, gridZ(5) + 60}};

/// Doorways into the interiors (a teleport pair each: the door in the street and the room's
/// entrance). Interiors lie out of the city, beyond the world's north edge at ground height.
struct Doorway {
    const char* name;
    Place street;
    Place room;
};
inline constexpr Doorway kDoorways[] = {
    {"shop", {"shop_door", gridX(2) + 35, gridZ(4) + kRoadWidth / 2 + kPavement - 0.5f, 180}, {"shop_room", 300, 2400, 0}},
    {"cafe", {"cafe_door", gridX(6) + 35, gridZ(2) + kRoadWidth / 2 + kPavement - 0.5f, 180}, {"cafe_room", 400, 2400, 0}},
};

/// Blocks of the grid left without buildings: the start square and the old-town square.
inline constexpr int kOpenBlocks[][2] = {{3, 3}, {1, 5}};

/// Ground no generated building may take: the open blocks, the garage, the homes' lots.
inline std::vector<Rect> reserved() {
    std::vector<Rect> r;
    for (const auto& b : kOpenBlocks)
        r.push_back({gridX(b[0]) + kRoadWidth / 2, gridZ(b[1]) + kRoadWidth / 2, gridX(b[0] + 1) - kRoadWidth / 2,
                     gridZ(b[1] + 1) - kRoadWidth / 2});
    r.push_back(kGarageBuilding);
    for (const Home& h : kHomes) r.push_back(h.lot);
    return r;
}

constexpr bool overlaps(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.z0 < b.z1 && b.z0 < a.z1; }

/// District of a point.
constexpr District districtAt(float x, float z) {
    if (kPark.contains(x, z)) return District::Park;
    if (z < kShoreRoadZ) return District::Shore;
    if (kResidential.contains(x, z)) return District::Residential;
    if (kDowntown.contains(x, z)) return x < gridX(kOldTownColumns) ? District::OldTown : District::Downtown;
    return District::Open;
}

/// Building lots of the grid: four per block, 8 m in from the pavement edge. Open squares
/// (the start square, the garage lot, the homes) are left out by the callers' tests.
struct Lot {
    Rect r;
    int block_i, block_j, index;
};

inline std::vector<Lot> gridLots() {
    std::vector<Lot> lots;
    const float lot = (kBlock - kRoadWidth - 16) / 2;
    for (int i = 0; i < kBlocksX; ++i)
        for (int j = 0; j < kBlocksZ; ++j) {
            const float cx = gridX(i) + kBlock / 2, cz = gridZ(j) + kBlock / 2;
            for (int k = 0; k < 4; ++k) {
                const float ox = (k % 2 ? 1 : -1) * (lot / 2 + 2), oz = (k / 2 ? 1 : -1) * (lot / 2 + 2);
                const float x = cx + ox, z = cz + oz;
                lots.push_back({{x - lot / 2, z - lot / 2, x + lot / 2, z + lot / 2}, i, j, k});
            }
        }
    return lots;
}

/// Points along the middle of the pavements of the grid, `spacing` apart, never on a street
/// or a crossing's mouth. Generators that scatter things for walkers (coins, props, walkers'
/// goals) draw from here.
inline std::vector<P2> pavementPoints(float spacing) {
    std::vector<P2> pts;
    const float side = kRoadWidth / 2 + kPavement / 2;
    const float skip = kRoadWidth / 2 + kPavement + 2;  // keep clear of the junction corners
    for (int i = 0; i <= kBlocksX; ++i)
        for (int j = 0; j < kBlocksZ; ++j)
            for (float z = gridZ(j) + skip; z <= gridZ(j + 1) - skip; z += spacing)
                for (float s : {-side, side}) pts.push_back({gridX(i) + s, z});
    for (int j = 0; j <= kBlocksZ; ++j)
        for (int i = 0; i < kBlocksX; ++i)
            for (float x = gridX(i) + skip; x <= gridX(i + 1) - skip; x += spacing)
                for (float s : {-side, side}) pts.push_back({x, gridZ(j) + s});
    return pts;
}

}  // namespace gen::layout
