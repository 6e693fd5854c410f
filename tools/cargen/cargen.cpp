// Writes the look of the cars: the sedan's meshes (body, glass, interior, lamps, the hinged
// bonnet, boot and doors, six wheel sets, three spoilers) and two more traffic body shapes, as
// packed mesh data (PackedMesh) in a scene fragment, and puts the sedan's visual parts into the car fragment
// (its colliders, triggers, seat and camera points stay as they are written there).
//
//     cargen SCHEMA.json OUT_DIR      (tools/regen runs it)
//
// It reads OUT_DIR/car.json and writes it back with the sedan's parts in place, and writes
// OUT_DIR/car_meshes.json.
//
// Car space: +Z forward, +Y up, +X the right-hand side of the data (the "FR" wheels); the road
// is at y = -0.51, where the car's wheels rest.
#include <algorithm>
#include <map>
#include <tuple>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gen/scene_file.h"
#include "geometry.h"

using json = nlohmann::ordered_json;
using namespace cargen;

namespace {

constexpr float kPi = 3.14159265f;
float rad(float deg) { return deg * kPi / 180.0f; }

// ---------------------------------------------------------------- sizes of the sedan

constexpr float kHalfWidth = 0.85f;   // body sides
constexpr float kWheelY = -0.18f;     // wheel centres at rest
constexpr float kWheelZ = 1.35f;
constexpr float kArch = 0.40f;        // wheel arch radius
constexpr float kSill = -0.26f;       // underside of the body
constexpr float kBelt = 0.53f;        // the window line, hood rear and boot front
constexpr float kRoof = 1.10f;

// The greenhouse: glass and pillars from the belt line to the roof.
constexpr float kScreenBaseZ = 0.86f, kRoofFrontZ = 0.20f, kRoofBackZ = -0.80f, kRearBaseZ = -1.30f;
constexpr float kGreenBottomX = 0.80f, kGreenTopX = 0.68f;

// Hinges, in car space; the part objects carry the closed rotation (-90, 0, 0).
constexpr V3 kBonnetPivot{0, 0.49f, 2.06f};
constexpr V3 kBootPivot{0, 0.53f, -1.98f};
constexpr float kDoorX = kHalfWidth + 0.02f, kDoorY = 0.15f;
constexpr float kFrontDoorZ = 0.80f, kRearDoorZ = -0.30f;

/// Half width of the greenhouse's side at height y (it leans in towards the roof).
float greenX(float y) { return kGreenBottomX + (y - kBelt) / (kRoof - kBelt) * (kGreenTopX - kGreenBottomX); }

/// Car space to the local space of a part hinged at `pivot` whose closed rotation is (-90, 0, 0).
V3 toPart(V3 p, V3 pivot) {
    const V3 r = p - pivot;
    return {r.x, -r.z, r.y};
}

std::vector<P2> arch(float zc, float radius, float bottom, int steps) {
    // From the back of the arch over the top to its front.
    const float s = std::asin(std::clamp((bottom - kWheelY) / radius, -1.0f, 1.0f));
    std::vector<P2> pts;
    for (int i = 0; i <= steps; ++i) {
        const float a = (kPi - s) + (2 * s - kPi) * float(i) / float(steps);
        pts.push_back({zc + radius * std::cos(a), kWheelY + radius * std::sin(a)});
    }
    return pts;
}

struct Outline {
    std::vector<P2> points;
    size_t wellsBegin = 0;                   // first point of the two arches
    size_t hoodEdge = 0, beltEdge = 0, bootEdge = 0;
};

Outline sedanOutline(float front, float back, float hoodFrontY, float bootBackY, float beltFrontZ, float beltBackZ) {
    Outline o;
    auto& p = o.points;
    p = {{front - 0.08f, kSill}, {front, -0.12f}, {front + 0.02f, 0.38f}, {front - 0.04f, hoodFrontY}};
    o.hoodEdge = p.size() - 1;
    p.push_back({beltFrontZ, kBelt});
    o.beltEdge = p.size() - 1;
    p.push_back({beltBackZ, kBelt});
    o.bootEdge = p.size() - 1;
    for (P2 q : {P2{back + 0.04f, bootBackY}, P2{back - 0.02f, bootBackY - 0.06f}, P2{back, -0.12f}, P2{back + 0.08f, kSill}})
        p.push_back(q);
    o.wellsBegin = p.size();
    for (P2 q : arch(-kWheelZ, kArch, kSill, 10)) p.push_back(q);
    for (P2 q : arch(kWheelZ, kArch, kSill, 10)) p.push_back(q);
    return o;
}

bool isWell(const Outline& o, size_t edge) {
    // The arches' own edges, not the flat bottom between them.
    const size_t perArch = 10;
    return (edge >= o.wellsBegin && edge < o.wellsBegin + perArch) ||
           (edge >= o.wellsBegin + perArch + 1 && edge < o.wellsBegin + 2 * perArch + 1);
}

// ---------------------------------------------------------------- the sedan

struct Part {
    std::string object;    // child object name
    std::string mesh;
    std::string material;
    bool active = true;
    V3 rotation{0, 0, 0};  // of the child, degrees
};

struct Built {
    std::map<std::string, Mesh> meshes;
    void add(const std::string& name, const Mesh& m) { meshes[name].append(m); }
};

void sedanBody(Built& b) {
    Mesh paint, wells, interior;
    const Outline o = sedanOutline(2.10f, -2.10f, 0.48f, 0.52f, kScreenBaseZ, kRearBaseZ);
    paint.extrudeSide(o.points, -kHalfWidth, kHalfWidth, [&](size_t e) -> Mesh* {
        if (isWell(o, e)) return &wells;
        // Under the lids and the cabin the top is the engine bay, the boot well and the cabin floor.
        if (e == o.hoodEdge || e == o.beltEdge || e == o.bootEdge) return &interior;
        return nullptr;
    });
    b.add("sedan_body", paint);
    b.add("sedan_trim", wells);
    b.add("sedan_interior", interior);

    // Door openings: dark behind the closed doors, seen when one swings open.
    Mesh openings;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (kHalfWidth + 0.002f);
        auto q = [&](float z0, float z1, float y0, float y1) {
            V3 a{x, y0, z0}, bq{x, y0, z1}, c{x, y1, z1}, d{x, y1, z0};
            openings.pane(a, bq, c, d);
        };
        q(kFrontDoorZ - 0.03f, -0.24f, -0.20f, 0.50f);
        q(-0.33f, -1.12f, 0.24f, 0.50f);
        q(-0.33f, -0.98f, -0.20f, 0.26f);
    }
    b.add("sedan_interior", openings);

    // Seats, bench, dashboard and floor.
    Mesh seats;
    // Low front backs and headrests: from the follow view behind and above the car the driver's
    // head and shoulders show over them through the rear window, as a seated body stands ~0.95 m
    // over the seat point.
    for (float x : {-0.32f, 0.32f}) {
        seats.box({x, 0.04f, 0.08f}, {0.48f, 0.14f, 0.52f});
        seats.beam({x, -0.02f, -0.20f}, {x, 0.62f, -0.28f}, 0.48f, 0.13f, {0, 0, 1});
        seats.box({x, 0.71f, -0.29f}, {0.22f, 0.12f, 0.08f});
    }
    seats.box({0, 0.04f, -0.72f}, {1.36f, 0.14f, 0.50f});
    seats.beam({0, -0.02f, -0.98f}, {0, 0.76f, -1.10f}, 1.36f, 0.14f, {0, 0, 1});
    for (float x : {-0.40f, 0.40f}) seats.box({x, 0.84f, -1.12f}, {0.26f, 0.12f, 0.08f});
    seats.box({0, 0.52f, 0.72f}, {1.56f, 0.16f, 0.30f});  // dashboard
    seats.box({0, -0.20f, -0.20f}, {1.60f, 0.04f, 2.10f});  // floor
    b.add("sedan_seats", seats);

    // Steering wheel in front of the driver's seat, leaning back towards them.
    Mesh wheel;
    {
        std::vector<std::pair<float, float>> ring;
        for (int i = 0; i <= 8; ++i) {
            const float a = float(i) / 8 * 2 * kPi;
            ring.push_back({0.016f * std::cos(a), 0.17f + 0.016f * std::sin(a)});
        }
        Mesh rim;
        rim.latheX(ring, 18);
        rim.beam({0, -0.17f, 0}, {0, 0.17f, 0}, 0.025f, 0.03f, {1, 0, 0});
        rim.beam({0, 0, 0}, {0, 0, -0.17f}, 0.025f, 0.03f, {1, 0, 0});
        const V3 centre{-0.30f, 0.64f, 0.46f};
        const V3 axis = normalize({0, 0.45f, -0.89f});  // towards the driver
        const V3 bx{1, 0, 0};
        const V3 c = cross(axis, bx);
        rim.transform([&](V3 p) { return centre + axis * p.x + bx * p.y + c * p.z; });
        wheel.append(rim);
        wheel.beam(centre, centre + axis * -0.28f, 0.04f, 0.04f);  // column into the dash
    }
    b.add("sedan_steering", wheel);

    // Roof and pillars, and the body-coloured panels between the door glass and the pillars.
    Mesh roof, pillars;
    roof.prism({{-kGreenTopX - 0.01f, kRoof - 0.035f, kRoofFrontZ + 0.02f},
                {kGreenTopX + 0.01f, kRoof - 0.035f, kRoofFrontZ + 0.02f},
                {kGreenTopX + 0.01f, kRoof - 0.035f, kRoofBackZ - 0.02f},
                {-kGreenTopX - 0.01f, kRoof - 0.035f, kRoofBackZ - 0.02f}},
               {0, 0.035f, 0});
    for (float s : {-1.0f, 1.0f}) {
        pillars.beam({s * kGreenBottomX, kBelt, kScreenBaseZ}, {s * kGreenTopX, kRoof - 0.02f, kRoofFrontZ}, 0.07f, 0.05f);
        pillars.beam({s * kGreenBottomX, kBelt, kRearBaseZ}, {s * kGreenTopX, kRoof - 0.02f, kRoofBackZ}, 0.07f, 0.05f);
        pillars.beam({s * greenX(kBelt), kBelt, -0.28f}, {s * greenX(kRoof), kRoof - 0.02f, -0.28f}, 0.10f, 0.04f,
                  {s, 0, 0});
        auto fill = [&](P2 a, P2 bq, P2 c, P2 d) {
            auto at = [&](P2 p) { return V3{s * (greenX(p.y) + 0.004f), p.y, p.z}; };
            pillars.pane(at(a), at(bq), at(c), at(d));
        };
        fill({kScreenBaseZ, kBelt}, {0.74f, kBelt}, {0.24f, kRoof - 0.02f}, {kRoofFrontZ, kRoof - 0.02f});
        fill({kRearBaseZ, kBelt}, {-1.12f, kBelt}, {-0.78f, kRoof - 0.02f}, {kRoofBackZ, kRoof - 0.02f});
    }
    b.add("sedan_roof", roof);
    b.add("sedan_pillars", pillars);

    Mesh glass;
    glass.pane({-kGreenBottomX + 0.02f, kBelt + 0.01f, kScreenBaseZ - 0.01f}, {kGreenBottomX - 0.02f, kBelt + 0.01f, kScreenBaseZ - 0.01f},
               {kGreenTopX - 0.02f, kRoof - 0.03f, kRoofFrontZ + 0.01f}, {-kGreenTopX + 0.02f, kRoof - 0.03f, kRoofFrontZ + 0.01f});
    glass.pane({kGreenBottomX - 0.02f, kBelt + 0.01f, kRearBaseZ + 0.01f}, {-kGreenBottomX + 0.02f, kBelt + 0.01f, kRearBaseZ + 0.01f},
               {-kGreenTopX + 0.02f, kRoof - 0.03f, kRoofBackZ - 0.01f}, {kGreenTopX - 0.02f, kRoof - 0.03f, kRoofBackZ - 0.01f});
    b.add("sedan_glass", glass);

    // Front: four round lamps, the grille; chrome bumpers wrapping round the corners.
    Mesh lamps, trim, chrome, plates;
    auto roundLamp = [](Mesh& m, V3 centre, float r) {
        Mesh l;
        l.latheX({{-0.02f, 0}, {-0.02f, r}, {0.012f, r * 0.95f}, {0.024f, r * 0.6f}, {0.027f, 0}}, 14);
        l.transform([&](V3 p) { return V3{centre.x + p.y, centre.y + p.z, centre.z + p.x}; });
        m.append(l);
    };
    for (float x : {-0.66f, -0.45f, 0.45f, 0.66f}) roundLamp(lamps, {x, 0.27f, 2.115f}, 0.082f);
    b.add("sedan_headlights", lamps);
    trim.box({0, 0.26f, 2.125f}, {0.56f, 0.18f, 0.03f});
    for (float x : {-0.555f, 0.555f}) trim.box({x, 0.27f, 2.118f}, {0.40f, 0.2f, 0.02f});  // lamp surrounds
    for (float s : {-1.0f, 1.0f}) {
        trim.beam({s * 0.84f, 0.58f, 0.70f}, {s * 0.96f, 0.63f, 0.68f}, 0.03f, 0.03f);
        trim.box({s * 0.98f, 0.64f, 0.68f}, {0.07f, 0.09f, 0.13f});
    }
    b.add("sedan_trim", trim);
    for (float z : {2.17f, -2.17f}) {
        const float s = z > 0 ? 1.0f : -1.0f;
        std::vector<V3> section;
        for (P2 q : std::vector<P2>{{-0.06f, -0.10f}, {0.04f, -0.10f}, {0.06f, -0.07f}, {0.06f, 0.04f},
                                    {0.04f, 0.07f}, {-0.06f, 0.07f}})
            section.push_back({-0.89f, -0.02f + q.y, z + s * q.z});
        chrome.prism(section, {1.78f, 0, 0});
        for (float x : {-0.86f, 0.86f}) chrome.box({x, -0.02f, z - s * 0.16f}, {0.05f, 0.13f, 0.26f});
    }
    for (float y : {0.175f, 0.355f}) chrome.box({0, y, 2.13f}, {0.60f, 0.02f, 0.03f});
    b.add("sedan_chrome", chrome);
    plates.box({0, -0.02f, 2.255f}, {0.46f, 0.10f, 0.01f});
    plates.box({0, 0.12f, -2.12f}, {0.46f, 0.11f, 0.015f});
    b.add("sedan_plates", plates);

    // Rear lamps: red tail and brake lamps outside, white reversing lamps inside; the lit
    // covers stand just behind them and show while braking or reversing.
    Mesh tail, reverse, tailLit, reverseLit;
    for (float s : {-1.0f, 1.0f}) {
        tail.box({s * 0.59f, 0.32f, -2.11f}, {0.36f, 0.17f, 0.03f});
        reverse.box({s * 0.33f, 0.32f, -2.11f}, {0.13f, 0.11f, 0.03f});
        tailLit.box({s * 0.59f, 0.32f, -2.125f}, {0.37f, 0.18f, 0.012f});
        reverseLit.box({s * 0.33f, 0.32f, -2.125f}, {0.14f, 0.12f, 0.012f});
    }
    b.add("sedan_tail_lights", tail);
    b.add("sedan_reverse_lights", reverse);
    b.add("sedan_brake_lit", tailLit);
    b.add("sedan_reverse_lit", reverseLit);
}

// The lids: thin panels over the hood and the boot top, in their hinges' space.
void sedanLids(Built& b) {
    Mesh bonnet, boot;
    bonnet.extrudeSide({{2.06f, 0.483f}, {0.90f, 0.533f}, {0.90f, 0.553f}, {2.06f, 0.503f}}, -kHalfWidth, kHalfWidth);
    bonnet.transform([](V3 p) { return toPart(p, kBonnetPivot); });
    b.add("sedan_bonnet", bonnet);
    boot.extrudeSide({{-1.32f, 0.533f}, {-2.02f, 0.523f}, {-2.02f, 0.543f}, {-1.32f, 0.553f}}, -kHalfWidth, kHalfWidth);
    boot.transform([](V3 p) { return toPart(p, kBootPivot); });
    b.add("sedan_boot", boot);
}

std::string doorMesh(const char* door, const char* what) { return std::string("sedan_door_") + door + "_" + what; }

void sedanDoors(Built& b) {
    struct Door {
        const char* name;
        float side, hingeZ;
        std::vector<P2> panel, glass;
        float handleZ;
    };
    std::vector<P2> rearPanel = {{-0.30f, -0.22f}, {-0.30f, kBelt}, {-1.16f, kBelt}, {-1.16f, 0.22f}};
    for (int i = 0; i <= 4; ++i) {
        const float a0 = std::acos((-1.16f + kWheelZ) / (kArch + 0.03f)), a1 = std::asin((-0.22f - kWheelY) / (kArch + 0.03f));
        const float a = a0 + (a1 - a0) * float(i) / 4;
        rearPanel.push_back({-kWheelZ + (kArch + 0.03f) * std::cos(a), kWheelY + (kArch + 0.03f) * std::sin(a)});
    }
    const std::vector<P2> frontPanel = {{kFrontDoorZ, -0.22f}, {kFrontDoorZ, kBelt}, {-0.26f, kBelt}, {-0.26f, -0.22f}};
    const std::vector<P2> frontGlass = {{0.74f, 0.56f}, {-0.22f, 0.56f}, {-0.22f, 1.05f}, {0.25f, 1.05f}};
    const std::vector<P2> rearGlass = {{-0.34f, 0.56f}, {-1.12f, 0.56f}, {-0.80f, 1.05f}, {-0.34f, 1.05f}};
    const Door doors[] = {{"FL", -1, kFrontDoorZ, frontPanel, frontGlass, -0.16f},
                          {"FR", 1, kFrontDoorZ, frontPanel, frontGlass, -0.16f},
                          {"BL", -1, kRearDoorZ, rearPanel, rearGlass, -1.04f},
                          {"BR", 1, kRearDoorZ, rearPanel, rearGlass, -1.04f}};
    for (const Door& d : doors) {
        const V3 pivot{d.side * kDoorX, kDoorY, d.hingeZ};
        const float x0 = kHalfWidth + 0.004f, x1 = kHalfWidth + 0.032f;
        Mesh panel, glass, handle;
        panel.extrudeSide(d.panel, d.side < 0 ? -x1 : x0, d.side < 0 ? -x0 : x1);
        // The window frame: along the top of the glass and down its back.
        auto onGlass = [&](P2 p, float out) { return V3{d.side * (greenX(p.y) + out), p.y, p.z}; };
        const P2 topFront = d.glass[3], topBack = d.glass[2], bottomBack = d.glass[1];
        panel.beam(onGlass({topFront.z + 0.02f, topFront.y + 0.025f}, 0.01f), onGlass({topBack.z - 0.02f, topBack.y + 0.025f}, 0.01f),
                   0.03f, 0.035f, {d.side, 0, 0});
        panel.beam(onGlass({topBack.z - 0.02f, topBack.y + 0.025f}, 0.01f), onGlass({bottomBack.z - 0.02f, bottomBack.y}, 0.01f),
                   0.03f, 0.035f, {d.side, 0, 0});
        glass.pane(onGlass(d.glass[0], 0.008f), onGlass(d.glass[1], 0.008f), onGlass(d.glass[2], 0.008f),
                   onGlass(d.glass[3], 0.008f));
        handle.box({d.side * (x1 + 0.012f), 0.40f, d.handleZ}, {0.025f, 0.035f, 0.13f});
        for (Mesh* m : {&panel, &glass, &handle}) m->transform([&](V3 p) { return toPart(p, pivot); });
        b.add(doorMesh(d.name, "panel"), panel);
        b.add(doorMesh(d.name, "glass"), glass);
        b.add(doorMesh(d.name, "handle"), handle);
    }
}

// ---------------------------------------------------------------- wheels and spoilers

struct RimStyle {
    float faceX;      // how far in the face sits (deep dish: small)
    int spokes;
    float spokeWidth;
    float twist;      // degrees the outer end of a spoke runs ahead (turbine, mesh)
    float hubRadius;
    bool crossed;     // a second set of spokes twisted the other way
};

// Six looks: steel with a big hubcap, five spokes, ten thin spokes, three-spoke deep dish,
// a crossed mesh and a turbine.
const RimStyle kRims[6] = {{0.092f, 0, 0, 0, 0.14f, false},   {0.08f, 5, 0.06f, 0, 0.05f, false},
                           {0.085f, 10, 0.022f, 0, 0.045f, false}, {0.062f, 3, 0.075f, 0, 0.06f, false},
                           {0.08f, 12, 0.014f, 14, 0.045f, true},  {0.078f, 8, 0.045f, 32, 0.05f, false}};

Mesh tyre() {
    Mesh t;
    t.latheX({{-0.10f, 0}, {-0.10f, 0.215f}, {-0.106f, 0.27f}, {-0.092f, 0.316f}, {-0.062f, 0.33f}, {0.062f, 0.33f},
              {0.092f, 0.316f}, {0.106f, 0.27f}, {0.10f, 0.215f}, {0.10f, 0}},
             18);
    return t;
}

Mesh hub(const RimStyle& s) {
    Mesh r;
    r.latheX({{s.faceX - 0.004f, 0}, {s.faceX - 0.004f, s.hubRadius}, {0.100f, s.hubRadius * 0.9f},
              {0.108f, s.hubRadius * 0.45f}, {0.110f, 0}},
             12);
    return r;
}

Mesh rim(const RimStyle& s, bool withHub) {
    Mesh r;
    r.latheX({{0.06f, 0}, {0.06f, 0.222f}, {0.104f, 0.222f}, {0.104f, 0.196f}, {s.faceX, 0.19f}, {s.faceX, 0}}, 18);
    if (withHub) r.append(hub(s));
    auto spokes = [&](float twistDeg) {
        for (int i = 0; i < s.spokes; ++i) {
            const float a = 2 * kPi * float(i) / float(s.spokes), b = a + rad(twistDeg);
            const float r0 = s.hubRadius * 0.8f, r1 = 0.195f;
            r.beam({s.faceX + 0.006f, r0 * std::cos(a), r0 * std::sin(a)}, {0.098f, r1 * std::cos(b), r1 * std::sin(b)},
                   s.spokeWidth, 0.016f, {1, 0, 0});
        }
    };
    spokes(s.twist);
    if (s.crossed) spokes(-s.twist);
    return r;
}

void wheelsAndSpoilers(Built& b) {
    b.add("car_tyre", tyre());
    // The steel wheel's big hubcap is chrome, a mesh of its own; the other sets' hubs are the rim's colour.
    b.add("car_hubcap", hub(kRims[0]));
    for (int i = 0; i < 6; ++i) b.add("car_rim_" + std::to_string(i + 1), rim(kRims[i], i != 0));

    // On the boot lid, so they lift with it.
    Mesh lip, wing, big;
    lip.prism({{-0.72f, 0.540f, -1.86f}, {-0.72f, 0.540f, -2.01f}, {-0.72f, 0.61f, -2.01f}}, {1.44f, 0, 0});
    auto airfoil = [](Mesh& m, float y, float z, float chord, float half) {
        std::vector<V3> sec;
        for (P2 q : std::vector<P2>{{0, 0}, {-0.05f, 0.03f}, {-0.8f, 0.035f}, {-1, 0.01f}, {-0.7f, -0.01f}})
            sec.push_back({-half, y + q.y * (chord / 0.25f), z + q.z * chord});
        m.prism(sec, {2 * half, 0, 0});
    };
    for (float x : {-0.55f, 0.55f}) wing.beam({x, 0.535f, -1.86f}, {x, 0.70f, -1.90f}, 0.04f, 0.08f, {0, 0, 1});
    airfoil(wing, 0.69f, -1.78f, 0.26f, 0.74f);
    for (float x : {-0.62f, 0.62f}) big.beam({x, 0.535f, -1.84f}, {x, 0.88f, -1.93f}, 0.05f, 0.09f, {0, 0, 1});
    airfoil(big, 0.88f, -1.74f, 0.34f, 0.84f);
    for (float x : {-0.85f, 0.85f}) big.box({x, 0.92f, -1.92f}, {0.02f, 0.18f, 0.38f});
    const char* names[] = {"car_spoiler_1", "car_spoiler_2", "car_spoiler_3"};
    Mesh* meshes[] = {&lip, &wing, &big};
    for (int i = 0; i < 3; ++i) {
        meshes[i]->transform([](V3 p) { return toPart(p, kBootPivot); });
        b.add(names[i], *meshes[i]);
    }
}

// ---------------------------------------------------------------- traffic bodies

struct Style {
    const char* name;
    float front, back;            // bumper faces
    float screenBaseZ, roofFrontZ, roofBackZ, rearBaseZ, rearBaseY;
    float roof;
};

// One-piece bodies for the traffic: painted shell and roof, a glass greenhouse, dark trim with
// the lamps. They ride on the sedan's wheels.
void trafficBody(Built& b, const Style& s) {
    Mesh paint, wells, glass, trim, lamps, tail;
    const Outline o = sedanOutline(s.front, s.back, 0.48f, s.rearBaseY, s.screenBaseZ, s.rearBaseZ);
    paint.extrudeSide(o.points, -kHalfWidth, kHalfWidth, [&](size_t e) -> Mesh* { return isWell(o, e) ? &wells : nullptr; });
    const float bottom = kBelt, top = s.roof - 0.035f;
    auto ring = [&](float y, float zf, float zb, float x) {
        return std::vector<V3>{{-x, y, zf}, {x, y, zf}, {x, y, zb}, {-x, y, zb}};
    };
    // Glass greenhouse between the belt and the roof; the rear base may sit higher (hatch).
    std::vector<V3> lower = ring(bottom, s.screenBaseZ - 0.01f, s.rearBaseZ + 0.01f, kGreenBottomX - 0.01f);
    lower[2].y = lower[3].y = s.rearBaseY;
    glass.loft({lower, ring(top, s.roofFrontZ, s.roofBackZ, kGreenTopX - 0.01f)});
    paint.prism(ring(top, s.roofFrontZ + 0.02f, s.roofBackZ - 0.02f, kGreenTopX + 0.01f), {0, 0.035f, 0});
    for (float x : {-1.0f, 1.0f}) {
        paint.beam({x * kGreenBottomX, bottom, s.screenBaseZ}, {x * kGreenTopX, top, s.roofFrontZ}, 0.07f, 0.05f);
        paint.beam({x * kGreenBottomX, s.rearBaseY, s.rearBaseZ}, {x * kGreenTopX, top, s.roofBackZ}, 0.09f, 0.05f);
        const float bz = (s.screenBaseZ + s.rearBaseZ) / 2 - 0.1f;
        paint.beam({x * greenX(bottom), bottom, bz}, {x * greenX(s.roof), top, bz}, 0.10f, 0.04f, {x, 0, 0});
        trim.box({x * 0.56f, 0.27f, s.front + 0.005f}, {0.36f, 0.16f, 0.03f});
        lamps.box({x * 0.58f, 0.27f, s.front + 0.012f}, {0.30f, 0.11f, 0.02f});
        tail.box({x * 0.58f, 0.34f, s.back - 0.012f}, {0.30f, 0.14f, 0.03f});
    }
    for (float z : {s.front + 0.05f, s.back - 0.05f}) trim.box({0, -0.04f, z}, {1.76f, 0.14f, 0.10f});
    trim.append(wells);
    const std::string n = s.name;
    b.add(n + "_body", paint);
    b.add(n + "_glass", glass);
    b.add(n + "_trim", trim);
    b.add(n + "_headlights", lamps);
    b.add(n + "_tail_lights", tail);
}

const Style kTraffic[] = {
    {"hatchback", 1.90f, -1.88f, 0.72f, 0.12f, -1.10f, -1.78f, 0.62f, 1.12f},
    {"estate", 2.10f, -2.10f, kScreenBaseZ, kRoofFrontZ, -1.82f, -2.02f, 0.56f, 1.12f},
    {"van", 1.95f, -2.25f, 1.10f, 0.55f, -2.10f, -2.20f, 0.55f, 1.55f},
};

// ---------------------------------------------------------------- scene data

json rounded(float v) { return std::round(v * 1000.0f) / 1000.0f; }

json packedMesh(const std::string& name, const Mesh& m) {
    json v = json::array();
    for (const V3& p : m.vertices())
        for (float c : {p.x, p.y, p.z}) v.push_back(rounded(c));
    return {{"type", "PackedMesh"}, {"fields", {{"meshName", name}, {"data", {{"v", v}, {"t", m.triangles()}}}}}};
}

json material(const std::string& name, const std::string& color, bool unlit = false) {
    json f = {{"materialName", name}, {"color", color}};
    if (unlit) f["unlit"] = true;
    return {{"type", "MaterialDefinition"}, {"fields", f}};
}

json renderer(const std::string& object, const std::string& mesh, const std::string& mat, bool active = true,
              V3 rotation = {0, 0, 0}) {
    json o = {{"name", object},
              {"components", {{{"type", "MeshRenderer"}, {"fields", {{"mesh", mesh}, {"material", mat}}}}}}};
    if (!active) o["active"] = false;
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) o["rotation"] = {rotation.x, rotation.y, rotation.z};
    return o;
}

// The sedan's own materials; paint and glass are the tuning's shared "car_body" and "car_glass".
json materials() {
    return json::array({material("car_trim", "#1c1d20ff"), material("car_interior", "#4a3e36ff"),
                        material("car_seat", "#9a6e4cff"), material("car_chrome", "#c9ced4ff"),
                        material("car_plate", "#e9e7dcff"), material("car_headlight", "#fff3c8ff", true),
                        material("car_tail_light", "#6e1410ff"), material("car_reverse_light", "#b9b9b4ff"),
                        material("car_brake_lit", "#ff2a1aff", true), material("car_reverse_lit", "#fffdf2ff", true),
                        material("traffic_paint_1", "#c8362bff"), material("traffic_paint_2", "#2d5fa8ff"),
                        material("traffic_paint_3", "#e8e4d8ff"), material("traffic_paint_4", "#2f7d4aff"),
                        material("traffic_paint_5", "#e0b43aff"), material("traffic_paint_6", "#3a3c40ff"),
                        material("traffic_paint_7", "#8fb7c9ff"), material("traffic_paint_8", "#7a2f52ff")});
}

json bodyParts() {
    return json::array({renderer("body_paint", "sedan_body", "car_body"),
                        renderer("body_cabin", "sedan_roof", "car_body"),
                        renderer("pillars", "sedan_pillars", "car_body"),
                        renderer("body_trim", "sedan_trim", "car_trim"),
                        renderer("interior", "sedan_interior", "car_interior"),
                        renderer("seats", "sedan_seats", "car_seat"),
                        renderer("steering_wheel", "sedan_steering", "car_trim"),
                        renderer("glass", "sedan_glass", "car_glass"),
                        renderer("bumpers", "sedan_chrome", "car_chrome"),
                        renderer("plates", "sedan_plates", "car_plate"),
                        renderer("headlights", "sedan_headlights", "car_headlight"),
                        renderer("tail_lights", "sedan_tail_lights", "car_tail_light"),
                        renderer("reverse_lights", "sedan_reverse_lights", "car_reverse_light"),
                        renderer("brake_lights_lit", "sedan_brake_lit", "car_brake_lit", false),
                        renderer("reverse_lights_lit", "sedan_reverse_lit", "car_reverse_lit", false)});
}

json wheelTemplate(const Style& s) {
    json children = json::array();
    const std::string n = s.name;
    for (const auto& [part, mat] : std::vector<std::pair<std::string, std::string>>{
             {"body", "traffic_paint"}, {"glass", "car_glass"}, {"trim", "car_trim"},
             {"headlights", "car_headlight"}, {"tail_lights", "car_tail_light"}})
        children.push_back(renderer(part, n + "_" + part, mat));
    for (const auto& [corner, x, z] : std::vector<std::tuple<std::string, float, float>>{
             {"FL", -0.75f, kWheelZ}, {"FR", 0.75f, kWheelZ}, {"BL", -0.75f, -kWheelZ}, {"BR", 0.75f, -kWheelZ}}) {
        json w = {{"name", "wheel_" + corner},
                  {"position", {x, kWheelY, z}},
                  {"children", {renderer("tyre", "car_tyre", "tyre"), renderer("rim", "car_rim_1", "wheel_set_2")}}};
        if (x < 0) w["rotation"] = {0, 180, 0};
        children.push_back(w);
    }
    json palette = json::array();
    for (int i = 1; i <= 8; ++i) palette.push_back("traffic_paint_" + std::to_string(i));
    return {{"name", "traffic_" + n},
            {"components", {{{"type", "RandomPaint"}, {"fields", {{"paint", "traffic_paint"}, {"palette", palette}}}}}},
            {"children", children}};
}

json* childNamed(json& o, const std::string& name) {
    if (!o.contains("children")) return nullptr;
    for (json& c : o["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

V3 pivotOf(const std::string& part) {
    if (part == "car_bonnet") return kBonnetPivot;
    if (part == "car_baggage") return kBootPivot;
    const float side = part[5] == 'L' ? -1.0f : 1.0f;  // car_FL_door, car_BR_door, ...
    return {side * kDoorX, kDoorY, part[4] == 'F' ? kFrontDoorZ : kRearDoorZ};
}

// The sedan's visual parts into the car fragment; the gameplay objects are left as written.
bool placeSedan(json& car) {
    json* playerCar = nullptr;
    for (json& o : car["objects"])
        if (o.value("name", "") == "PlayerCar") playerCar = &o;
    if (!playerCar) {
        std::cerr << "no PlayerCar object in the car fragment\n";
        return false;
    }
    // The hinged parts: placed on their hinges, with their panels as children.
    std::vector<std::pair<std::string, json>> parts = {
        {"car_bonnet", json::array({renderer("lid", "sedan_bonnet", "car_body")})},
        {"car_baggage", json::array({renderer("lid", "sedan_boot", "car_body")})}};
    for (const char* door : {"FL", "FR", "BL", "BR"})
        parts.push_back({std::string("car_") + door + "_door",
                         json::array({renderer("panel", doorMesh(door, "panel"), "car_body"),
                                      renderer("door_glass", doorMesh(door, "glass"), "car_glass"),
                                      renderer("handle", doorMesh(door, "handle"), "car_chrome")})});
    json* body = childNamed(*playerCar, "Body");
    if (!body) {
        std::cerr << "PlayerCar has no Body\n";
        return false;
    }
    (*body)["children"] = bodyParts();
    for (auto& [name, children] : parts) {
        json* part = childNamed(*playerCar, name);
        if (!part) {
            std::cerr << "PlayerCar has no " << name << "\n";
            return false;
        }
        const V3 p = pivotOf(name);
        (*part)["position"] = {p.x, p.y, p.z};
        (*part)["children"] = children;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    gen::Schema schema;
    std::filesystem::path out;
    if (!gen::readArgs(argc, argv, "cargen", schema, out)) return 2;
    Built b;
    try {
        sedanBody(b);
        sedanLids(b);
        sedanDoors(b);
        wheelsAndSpoilers(b);
        for (const Style& s : kTraffic) trafficBody(b, s);
    } catch (const std::exception& e) {
        std::cerr << "cargen: " << e.what() << "\n";
        return 1;
    }
    // One object per mesh, named after it, so a fault in the data names the mesh.
    json shapes = json::array();
    size_t triangles = 0;
    for (const auto& [name, mesh] : b.meshes) {
        shapes.push_back({{"name", name}, {"components", {packedMesh(name, mesh)}}});
        triangles += mesh.triangles().size() / 3;
    }
    json templates = json::array();
    for (const Style& s : kTraffic) templates.push_back(wheelTemplate(s));
    const json meshes = {{"scene", "car_meshes"},
                         {"objects", {{{"name", "CarMeshes"}, {"components", materials()}, {"children", shapes}}}},
                         {"templates", templates}};

    json car;
    const std::filesystem::path carFile = out / "car.json";
    if (!gen::readScene(carFile, car) || !placeSedan(car)) return 1;
    if (!gen::writeScene(out / "car_meshes.json", meshes, schema, -1) || !gen::writeScene(carFile, car, schema)) return 1;
    std::cout << b.meshes.size() << " meshes, " << triangles << " triangles\n";
    return 0;
}
