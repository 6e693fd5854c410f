/*
 * Builds a repeatable scene in one pass: material colours first, then static ground, roads and
 * buildings, then a car, a light, cameras and the interface. addBox and addUi each create an
 * object, place it and attach its component; buildTestCity calls them with fixed numbers and a
 * fixed-seed generator. The minimap camera's object is handed to an Image, which ties its picture
 * to the HUD.
 */
#pragma once
// A city made in code for the window smoke test and the render benchmark: a grid of blocks of
// static boxes, roads, a car, a sun, a main camera, a minimap camera and a small HUD.
#include <string>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_resources.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace tvtest {

// The defaults give 12 * 12 * 24 = 3456 buildings on a square 720 m a side.
struct TestCityDef {
    int blocks = 12;        ///< Blocks per side.
    int boxesPerBlock = 24; ///< Buildings per block (a few thousand in all).
    float blockSize = 60;   ///< Metres.
    std::string label = "TORVIK 1234 км/ч";
};

// Position and scale are relative to the parent when there is one. The box mesh is 1 unit wide, so
// its scale is its size in metres.
inline tv::GameObject* addBox(tv::Scene& s, const std::string& name, tv::Vec3 pos, tv::Vec3 scale, const std::string& mat,
                              bool isStatic, tv::GameObject* parent = nullptr, const std::string& mesh = "box") {
    tv::GameObject* o = s.createObject(name, parent);
    o->setLocalPosition(pos);
    o->setLocalScale(scale);
    auto* r = o->addComponent<tv::MeshRenderer>();
    r->mesh = mesh;
    r->material = mat;
    r->isStatic = isStatic;
    return o;
}

// Both anchors share one point, so sizeDelta is the element's whole size and does not stretch with
// the parent.
inline tv::GameObject* addUi(tv::Scene& s, const std::string& name, tv::GameObject* parent, tv::Vec2 anchor, tv::Vec2 size,
                             tv::Vec3 offset) {
    tv::GameObject* o = s.createObject(name, parent);
    auto* rt = o->addComponent<tv::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    o->setLocalPosition(offset);
    return o;
}

/// Builds the city; returns the number of static boxes.
inline int buildTestCity(tv::Scene& s, const TestCityDef& def = {}) {
    // Without a library the colours are skipped and the scene is still built, its renderers naming
    // the same materials.
    if (auto* lib = tv::materialLibrary(s)) {
        const char* const names[] = {"building_a", "building_b", "building_c", "building_d"};
        const tv::Color colors[] = {{0.85f, 0.78f, 0.66f, 1}, {0.62f, 0.7f, 0.78f, 1}, {0.9f, 0.6f, 0.5f, 1}, {0.7f, 0.82f, 0.62f, 1}};
        for (int i = 0; i < 4; ++i) lib->get(names[i]).color = colors[i];
        lib->get("road").color = {0.25f, 0.26f, 0.28f, 1};
        lib->get("grass").color = {0.42f, 0.62f, 0.34f, 1};
        lib->get("car_body").color = {0.8f, 0.12f, 0.1f, 1};
        lib->get("glass").color = {0.5f, 0.7f, 0.9f, 0.45f};
        lib->get("marker").color = {1, 0.85f, 0.1f, 1};
        lib->get("marker").overlay = true;
        lib->get("marker").unlit = true;
    }
    const float extent = static_cast<float>(def.blocks) * def.blockSize;
    // Centre at -0.5 and height 1 put the top at y 0; the extra 400 m leaves 200 m beyond each
    // edge.
    addBox(s, "Ground", {extent / 2, -0.5f, extent / 2}, {extent + 400, 1, extent + 400}, "grass", true);
    int count = 0;
    uint32_t seed = 99;
    auto rnd = [&seed] {
        // Unsigned overflow wraps by definition. The shift keeps the top 24 bits, which a float
        // holds exactly, and dividing by 2^24 gives a value from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const char* const mats[] = {"building_a", "building_b", "building_c", "building_d"};
    for (int bx = 0; bx < def.blocks; ++bx) {
        for (int bz = 0; bz < def.blocks; ++bz) {
            const float x0 = static_cast<float>(bx) * def.blockSize, z0 = static_cast<float>(bz) * def.blockSize;
            addBox(s, "Road", {x0 + def.blockSize / 2, 0.02f, z0 + 5}, {def.blockSize, 0.05f, 10}, "road", true);
            // Set 0.01 higher than the other road, so that where the two cross, their tops at
            // 0.045 and 0.055 do not fight for the same depth.
            addBox(s, "Road", {x0 + 5, 0.03f, z0 + def.blockSize / 2}, {10, 0.05f, def.blockSize}, "road", true);
            for (int i = 0; i < def.boxesPerBlock; ++i) {
                const float w = 4 + rnd() * 8, d = 4 + rnd() * 8, h = 4 + rnd() * 26;
                // With 60 m blocks the centres fall 14 to 50 m into the block, and half the height
                // as y stands the building on the ground.
                const tv::Vec3 p(x0 + 14 + rnd() * (def.blockSize - 24), h / 2, z0 + 14 + rnd() * (def.blockSize - 24));
                addBox(s, "Building", p, {w, h, d}, mats[count % 4], true);
                // Counts buildings only; the ground and roads are static as well but are not in
                // the returned number.
                ++count;
            }
        }
    }
    // The car, drawn one renderer at a time like anything that moves.
    tv::GameObject* car = s.createObject("Car");
    car->setPosition({65, 0, 35});
    car->setEulerAngles({0, 30, 0});
    car->setTag("Vehicle");
    addBox(s, "Body", {0, 0.7f, 0}, {1.8f, 0.7f, 4.2f}, "car_body", false, car);
    addBox(s, "Cabin", {0, 1.3f, -0.2f}, {1.6f, 0.55f, 2.2f}, "glass", false, car);
    for (int i = 0; i < 4; ++i) {
        // The first two wheels take x -0.9 and the last two 0.9, with the odd ones at z 1.3. The
        // centre height of 0.35 equals the radius, so they touch the ground.
        tv::GameObject* w = addBox(s, "Wheel", {i < 2 ? -0.9f : 0.9f, 0.35f, i % 2 ? 1.3f : -1.3f}, {0.7f, 0.12f, 0.7f},
                                   "road", false, car, "cylinder");
        w->setLocalEulerAngles({0, 0, 90});
    }
    tv::GameObject* exhaust = s.createObject("Exhaust", car);
    exhaust->setLocalPosition({0.5f, 0.4f, -2.2f});
    exhaust->setLocalEulerAngles({0, 180, 0});
    auto* ps = exhaust->addComponent<tv::ParticleSystem>();
    ps->color = {0.6f, 0.6f, 0.6f, 0.6f};
    ps->endSize = 0.9f;
    ps->play();
    tv::GameObject* marker = addBox(s, "CarMarker", {65, -62.3f, 35}, {6, 0.1f, 6}, "marker", false);
    // The main camera's mask leaves out bit 31, so the marker is not in its picture.
    marker->getComponent<tv::MeshRenderer>()->layer = 31;

    tv::GameObject* sun = s.createObject("Sun");
    sun->setEulerAngles({50, -30, 0});
    sun->addComponent<tv::Light>();

    tv::GameObject* cam = s.createObject("Main Camera");
    cam->setPosition({55, 6, 20});
    cam->setEulerAngles({12, 35, 0});
    auto* c = cam->addComponent<tv::Camera>();
    c->farClipPlane = 600;
    c->cullingMask = ~(1 << 31);
    tv::GameObject* mini = s.createObject("MinimapCamera");
    mini->setPosition({65, 200, 35});
    mini->setEulerAngles({90, 0, 0});
    auto* mc = mini->addComponent<tv::Camera>();
    mc->orthographic = true;
    mc->orthographicSize = 80;
    mc->renderToTexture = true;
    mc->farClipPlane = 400;

    // The HUD: a dark panel with a white label, and the minimap.
    tv::GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<tv::Canvas>();
    // The window smoke test measures pixels inside this panel, so moving, resizing or brightening
    // it changes what that test sees.
    tv::GameObject* panel = addUi(s, "LabelPanel", canvas, {0.5f, 1}, {900, 140}, {0, -110, 0});
    auto* img = panel->addComponent<tv::Image>();
    img->color = {0.05f, 0.06f, 0.08f, 0.9f};
    img->cornerRadius = 24;
    auto* t = panel->addComponent<tv::Text>();
    t->text = def.label;
    t->fontSize = 72;
    t->bold = true;
    tv::GameObject* map = addUi(s, "Minimap", canvas, {0, 1}, {300, 300}, {190, -190, 0});
    map->addComponent<tv::Image>()->cameraPicture = mini;
    return count;
}

}  // namespace tvtest
