/*
 * Builds the white interface icons from signed-distance functions. Small primitives are joined
 * with unite() and hollowed with cut() into shapes, which shapes() holds in one table by name.
 * IconLibrary::find() looks in its own cache first, then in that table, has paint() sample the
 * shape once per pixel, and keeps the bitmap for later calls. In shape space y points up, and row
 * 0 of a bitmap is the bottom edge.
 */
#include "platform/ui/icon_library.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/base/math.h"

namespace tv {

namespace {
// Shapes are signed distances in a -1..1 square (negative inside).
using Shape = std::function<float(Vec2)>;

float circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// `h` is half the size. Outside, the positive parts of q give the distance; inside, the nearest
// side does. With h (0.5, 0.2) around the origin, p (0.8, 0.6) gives q (0.3, 0.4) and distance
// 0.5, while the centre gives -0.2. Callers that subtract a constant from the result grow the box
// by that much and round its corners.
float box(Vec2 p, Vec2 c, Vec2 h) {
    const Vec2 q = glm::abs(p - c) - h;
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f);
}
// A stroke with round ends and half width `r`. h is the place of the nearest point along a-b,
// clamped so that points beyond an end measure to that end. The ends must differ, or the division
// is 0 by 0.
float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Inside when on the same side of all three edges; distance to the nearest edge outside.
    auto edge = [&](Vec2 u, Vec2 v) {
        // Signed distance to the endless line through u and v, positive on its left.
        const Vec2 e = v - u;
        return (e.x * (p.y - u.y) - e.y * (p.x - u.x)) / glm::length(e);
    };
    const float d1 = edge(a, b), d2 = edge(b, c), d3 = edge(c, a);
    const bool ccw = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) > 0;
    // Clockwise corners put the inside on the right of each edge, so the signs are flipped and
    // callers may list corners in either order. The smallest value belongs to the edge that is
    // nearest from inside or crossed furthest; negated, it is negative inside like the other
    // shapes.
    const float m = ccw ? std::min({d1, d2, d3}) : std::min({-d1, -d2, -d3});
    return -m;
}
float unite(float a, float b) { return std::min(a, b); }
// Keeps the part of `a` outside `b`. A point 0.3 deep in `a` and 0.1 deep in `b` gives max(-0.3,
// 0.1) = 0.1, so it lies in the hole.
float cut(float a, float b) { return std::max(a, -b); }
// `r` is the middle of the band and `w` half its width: 0.8 and 0.14 cover radii 0.66 to 0.94.
float ring(Vec2 p, Vec2 c, float r, float w) { return std::fabs(glm::length(p - c) - r) - w; }

// The arrow is modelled pointing right, and the sampled point is turned back by the angle instead.
// At 90 degrees, p (0, 0.75) becomes q (0.75, 0), the tip, so the arrow points up. Sine and cosine
// are captured, so they are computed once and not for each pixel.
Shape arrow(float angleDeg) {
    const float a = glm::radians(angleDeg);
    const float cs = std::cos(a), sn = std::sin(a);
    return [cs, sn](Vec2 p) {
        const Vec2 q(p.x * cs + p.y * sn, -p.x * sn + p.y * cs);  // rotate into the arrow's frame
        return unite(triangle(q, {0.75f, 0}, {0.0f, 0.6f}, {0.0f, -0.6f}), box(q, {-0.3f, 0}, {0.35f, 0.2f}));
    };
}

Vec2 polar(float r, float degrees) {
    const float a = glm::radians(degrees);
    return {r * std::cos(a), r * std::sin(a)};
}

// `count` spokes from `inner` to `outer`, each bent by `twist` degrees.
float spokes(Vec2 p, int count, float inner, float outer, float width, float twist = 0, float start = 90) {
    // Larger than any distance in the square, so the first spoke replaces it.
    float d = 1e9f;
    for (int i = 0; i < count; ++i) {
        // Starting at 90 degrees points the first spoke straight up; five spokes then stand 72
        // degrees apart.
        const float a = start + 360.0f * static_cast<float>(i) / static_cast<float>(count);
        // Only the outer end is turned by the twist, so a twisted spoke is a straight stroke set
        // at a slant.
        d = std::min(d, segment(p, polar(inner, a), polar(outer, a + twist), width));
    }
    return d;
}

// A tyre seen from the side with the rim of set `n`: each set has its own spoke pattern.
Shape wheel(int n) {
    return [n](Vec2 p) {
        const float tyre = ring(p, {0, 0}, 0.8f, 0.14f);
        // The lip covers radii 0.53 to 0.61, which leaves a thin gap to the tyre, whose inner edge
        // is at 0.66.
        const float lip = ring(p, {0, 0}, 0.57f, 0.04f);
        const float hub = cut(circle(p, {0, 0}, 0.17f), circle(p, {0, 0}, 0.06f));
        float rim = 0;
        switch (n) {
            case 1: {  // plain steel disc with a ring of holes
                float holes = 1e9f;
                for (int i = 0; i < 6; ++i) holes = std::min(holes, circle(p, polar(0.36f, 60.0f * i), 0.08f));
                rim = cut(cut(circle(p, {0, 0}, 0.6f), holes), circle(p, {0, 0}, 0.07f));
                // The disc reaches radius 0.6 and has its own centre hole, so this case returns
                // before the lip and hub are added.
                return unite(tyre, rim);
            }
            case 2: rim = spokes(p, 5, 0.1f, 0.57f, 0.085f); break;
            case 3: rim = spokes(p, 10, 0.1f, 0.57f, 0.03f); break;
            case 4: rim = spokes(p, 3, 0.1f, 0.57f, 0.16f, 35); break;  // wide bent blades
            // Two sets of eight spokes twisted in opposite directions cross each other into a
            // lattice.
            case 5: rim = unite(spokes(p, 8, 0.15f, 0.57f, 0.03f, 40), spokes(p, 8, 0.15f, 0.57f, 0.03f, -40)); break;
            default: rim = unite(ring(p, {0, 0}, 0.52f, 0.08f), spokes(p, 6, 0.1f, 0.46f, 0.06f)); break;  // deep dish
        }
        return unite(unite(tyre, lip), unite(rim, hub));
    };
}

// The car from the side, nose to the right, `lift` up from its wheels.
float sideCar(Vec2 p, float lift) {
    // `lift` moves the body and cabin only; the wheels below keep their place.
    const float lower = box(p, {0, -0.2f + lift}, {0.85f, 0.17f}) - 0.06f;
    const float cabin = box(p, {0.05f, 0.1f + lift}, {0.4f, 0.15f}) - 0.06f;
    const float wheels = unite(circle(p, {-0.5f, -0.42f}, 0.19f), circle(p, {0.5f, -0.42f}, 0.19f));
    // A gap around the wheels keeps them apart from the body.
    const float arches = unite(circle(p, {-0.5f, -0.42f}, 0.25f), circle(p, {0.5f, -0.42f}, 0.25f));
    // The arches are cut from the body before the wheels are added; cut afterwards, they would
    // remove the wheels too, as radius 0.25 covers 0.19.
    return unite(cut(unite(lower, cabin), arches), wheels);
}

// Spoiler `n` (0 none, 1 low wing, 2 wing on a post, 3 tall wing with end plates) on the boot.
Shape spoiler(int n) {
    return [n](Vec2 p) {
        // With n = 0 this stays huge, so the union below returns the bare car.
        float wing = 1e9f;
        if (n == 1) wing = unite(box(p, {-0.7f, 0.15f}, {0.17f, 0.04f}), segment(p, {-0.68f, 0}, {-0.68f, 0.13f}, 0.035f));
        if (n == 2) wing = unite(box(p, {-0.64f, 0.3f}, {0.27f, 0.05f}), segment(p, {-0.64f, 0}, {-0.64f, 0.28f}, 0.04f));
        if (n == 3)
            wing = unite(unite(box(p, {-0.62f, 0.46f}, {0.3f, 0.05f}), box(p, {-0.9f, 0.4f}, {0.035f, 0.13f})),
                         unite(segment(p, {-0.74f, 0}, {-0.74f, 0.44f}, 0.035f), segment(p, {-0.5f, 0}, {-0.5f, 0.44f}, 0.035f)));
        return unite(sideCar(p, 0), wing);
    };
}

// Ride height: the body `lift` above the wheels, on its springs, over the ground.
Shape stance(float lift) {
    return [lift](Vec2 p) {
        const float ground = box(p, {0, -0.9f}, {0.95f, 0.035f});
        float springs = 1e9f;
        for (float x : {-0.5f, 0.5f})
            for (int i = 0; i < 3; ++i) {
                // Three slanted strokes, one above the other, climb from wheel centre height over
                // 0.07 + lift. With lift 0.28 that is 0.35 in all, about 0.117 for each stroke.
                const float y0 = -0.42f + (0.07f + lift) * static_cast<float>(i) / 3.0f;
                const float y1 = -0.42f + (0.07f + lift) * static_cast<float>(i + 1) / 3.0f;
                springs = std::min(springs, segment(p, {x - 0.12f, y0}, {x + 0.12f, y1}, 0.03f));
            }
        // A lowered body leaves no room for springs: at lift -0.06 they would be 0.01 high. The
        // huge value then adds nothing to the union.
        return unite(unite(sideCar(p, lift), ground), lift > 0.05f ? springs : 1e9f);
    };
}

// Built once, on the first call. The map is sorted, so names() returns the names in alphabetical
// order.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> s = {
        {"circle", [](Vec2 p) { return circle(p, {0, 0}, 0.9f); }},
        {"ring", [](Vec2 p) { return ring(p, {0, 0}, 0.82f, 0.08f); }},
        {"arrow_right", arrow(0)},
        {"arrow_up", arrow(90)},
        {"arrow_left", arrow(180)},
        {"arrow_down", arrow(270)},
        {"pedal", [](Vec2 p) { return cut(box(p, {0, 0}, {0.45f, 0.8f}) - 0.08f, unite(box(p, {0, 0.35f}, {0.3f, 0.05f}), unite(box(p, {0, 0}, {0.3f, 0.05f}), box(p, {0, -0.35f}, {0.3f, 0.05f})))); }},
        {"brake", [](Vec2 p) { return cut(box(p, {0, 0}, {0.7f, 0.45f}) - 0.1f, box(p, {0, 0}, {0.5f, 0.06f})); }},
        {"handbrake", [](Vec2 p) { return unite(ring(p, {0, 0}, 0.6f, 0.1f), unite(box(p, {0, 0.12f}, {0.08f, 0.3f}), circle(p, {0, -0.3f}, 0.09f))); }},
        {"horn", [](Vec2 p) { return unite(unite(box(p, {-0.55f, 0}, {0.15f, 0.22f}), triangle(p, {-0.4f, 0.22f}, {0.3f, 0.6f}, {0.3f, -0.6f})), ring(p, {0.3f, 0}, 0.45f, 0.06f) + std::max(0.0f, 0.55f - p.x)); }},
        {"camera", [](Vec2 p) { return cut(unite(box(p, {0, -0.1f}, {0.75f, 0.45f}) - 0.06f, box(p, {-0.3f, 0.45f}, {0.2f, 0.12f})), ring(p, {0, -0.1f}, 0.25f, 0.07f)); }},
        {"door", [](Vec2 p) { return cut(box(p, {0, 0}, {0.5f, 0.75f}) - 0.05f, unite(box(p, {0, 0.28f}, {0.35f, 0.3f}), circle(p, {0.28f, -0.2f}, 0.07f))); }},
        {"jump", [](Vec2 p) { return unite(triangle(p, {0, 0.85f}, {-0.55f, 0.15f}, {0.55f, 0.15f}), box(p, {0, -0.3f}, {0.2f, 0.45f})); }},
        {"garage", [](Vec2 p) { return unite(triangle(p, {0, 0.85f}, {-0.85f, 0.2f}, {0.85f, 0.2f}), cut(box(p, {0, -0.35f}, {0.65f, 0.5f}), unite(box(p, {0, -0.45f}, {0.45f, 0.05f}), box(p, {0, -0.2f}, {0.45f, 0.05f})))); }},
        {"car", [](Vec2 p) { return unite(unite(box(p, {0, -0.05f}, {0.8f, 0.22f}) - 0.08f, box(p, {-0.05f, 0.3f}, {0.4f, 0.18f}) - 0.08f), unite(circle(p, {-0.45f, -0.35f}, 0.17f), circle(p, {0.45f, -0.35f}, 0.17f))); }},
        {"coin", [](Vec2 p) { return unite(ring(p, {0, 0}, 0.78f, 0.09f), box(p, {0, 0}, {0.1f, 0.42f})); }},
        {"gear", [](Vec2 p) {
             const float a = std::atan2(p.y, p.x);
             // cos(8a) is positive on eight arcs of the circle, which makes eight teeth of radius
             // 0.84 with gaps at 0.72 between them.
             const float teeth = 0.72f + 0.12f * (std::cos(a * 8) > 0 ? 1.0f : 0.0f);
             return cut(glm::length(p) - teeth, circle(p, {0, 0}, 0.28f));
         }},
        // Three mixer sliders, each with its knob: the settings screen's own sign.
        {"sliders", [](Vec2 p) {
             float d = 1e9f;
             const float knobs[3] = {-0.3f, 0.35f, -0.05f};
             for (int i = 0; i < 3; ++i) {
                 // The sliders sit at y 0.55, 0 and -0.55, from top to bottom.
                 const float y = 0.55f - 0.55f * static_cast<float>(i);
                 d = unite(d, unite(segment(p, {-0.75f, y}, {0.75f, y}, 0.07f), circle(p, {knobs[i], y}, 0.18f)));
             }
             return d;
         }},
        {"person", [](Vec2 p) { return unite(circle(p, {0, 0.5f}, 0.25f), box(p, {0, -0.35f}, {0.4f, 0.4f}) - 0.1f); }},
        {"exit", [](Vec2 p) { return unite(cut(box(p, {-0.25f, 0}, {0.45f, 0.75f}), box(p, {-0.25f, 0}, {0.3f, 0.6f})), unite(box(p, {0.25f, 0}, {0.4f, 0.09f}), triangle(p, {0.85f, 0}, {0.5f, 0.3f}, {0.5f, -0.3f}))); }},
        {"pause", [](Vec2 p) { return unite(box(p, {-0.3f, 0}, {0.14f, 0.6f}), box(p, {0.3f, 0}, {0.14f, 0.6f})); }},
        {"needle", [](Vec2 p) { return triangle(p, {0, 0.95f}, {-0.12f, -0.9f}, {0.12f, -0.9f}); }},
        {"marker", [](Vec2 p) { return triangle(p, {0, 0.9f}, {-0.6f, -0.7f}, {0.6f, -0.7f}); }},
        {"nitro", [](Vec2 p) { return unite(triangle(p, {0.15f, 0.9f}, {-0.5f, -0.1f}, {0.1f, -0.1f}), triangle(p, {-0.15f, -0.9f}, {0.5f, 0.1f}, {-0.1f, 0.1f})); }},
        {"map", [](Vec2 p) { return cut(box(p, {0, 0}, {0.75f, 0.6f}) - 0.05f, unite(segment(p, {-0.25f, -0.6f}, {-0.25f, 0.6f}, 0.04f), segment(p, {0.25f, -0.6f}, {0.25f, 0.6f}, 0.04f))); }},
        {"padlock", [](Vec2 p) {
             // The box covers everything below y 0.25 and so leaves the upper half of the ring.
             // The two segments carry its ends down to y 0, inside the body, whose top is at 0.18,
             // so no gap shows.
             const float shackle = unite(cut(ring(p, {0, 0.25f}, 0.36f, 0.09f), box(p, {0, -0.5f}, {1, 0.75f})),
                                         unite(segment(p, {-0.36f, 0.25f}, {-0.36f, 0}, 0.09f),
                                               segment(p, {0.36f, 0.25f}, {0.36f, 0}, 0.09f)));
             const float keyhole = unite(circle(p, {0, -0.22f}, 0.11f), box(p, {0, -0.4f}, {0.045f, 0.15f}));
             // The keyhole is cut from the body alone, before the shackle is joined to it.
             return unite(shackle, cut(box(p, {0, -0.32f}, {0.55f, 0.42f}) - 0.08f, keyhole));
         }},
        {"check", [](Vec2 p) { return unite(segment(p, {-0.6f, 0}, {-0.18f, -0.45f}, 0.13f), segment(p, {-0.18f, -0.45f}, {0.65f, 0.5f}, 0.13f)); }},
        {"window", [](Vec2 p) { return unite(triangle(p, {-0.85f, -0.5f}, {-0.2f, 0.55f}, {-0.2f, -0.5f}), box(p, {0.3f, 0.02f}, {0.5f, 0.52f})) - 0.04f; }},
        {"tint", [](Vec2 p) {
             const float glass = unite(triangle(p, {-0.85f, -0.5f}, {-0.2f, 0.55f}, {-0.2f, -0.5f}), box(p, {0.3f, 0.02f}, {0.5f, 0.52f})) - 0.04f;
             // Two slanted strokes, one thick and one thin, are cut out of the same glass outline
             // that "window" draws.
             return cut(glass, unite(segment(p, {-0.3f, -0.6f}, {0.3f, 0.7f}, 0.06f), segment(p, {0.05f, -0.6f}, {0.65f, 0.7f}, 0.03f)));
         }},
        {"paint", [](Vec2 p) { return unite(circle(p, {0, -0.25f}, 0.5f), triangle(p, {0, 0.9f}, {-0.45f, -0.05f}, {0.45f, -0.05f})); }},
        {"spring", [](Vec2 p) {
             float d = unite(box(p, {0, 0.8f}, {0.5f, 0.07f}), box(p, {0, -0.8f}, {0.5f, 0.07f}));
             for (int i = 0; i < 5; ++i) {
                 // Each turn goes right and up by 0.14, then left and up by 0.14, and so ends
                 // where the next one starts. Five turns of 0.28 climb from -0.7 to 0.7, where the
                 // strokes touch the end plates.
                 const float y = -0.7f + 0.28f * static_cast<float>(i);
                 d = std::min(d, segment(p, {-0.4f, y}, {0.4f, y + 0.14f}, 0.07f));
                 d = std::min(d, segment(p, {0.4f, y + 0.14f}, {-0.4f, y + 0.28f}, 0.07f));
             }
             return d;
         }},
        {"wheel_1", wheel(1)},
        {"wheel_2", wheel(2)},
        {"wheel_3", wheel(3)},
        {"wheel_4", wheel(4)},
        {"wheel_5", wheel(5)},
        {"wheel_6", wheel(6)},
        {"spoiler_none", spoiler(0)},
        {"spoiler_1", spoiler(1)},
        {"spoiler_2", spoiler(2)},
        {"spoiler_3", spoiler(3)},
        {"suspension_neutral", stance(0.08f)},
        {"suspension_down", stance(-0.06f)},
        {"suspension_up", stance(0.28f)},
        {"wrench", [](Vec2 p) { return cut(unite(segment(p, {-0.55f, -0.55f}, {0.3f, 0.3f}, 0.13f), circle(p, {0.4f, 0.4f}, 0.33f)), box(p, {0.55f, 0.55f}, {0.15f, 0.15f})); }},
    };
    return s;
}

Bitmap paint(const Shape& shape, uint64_t id) {
    Bitmap b;
    b.width = b.height = IconLibrary::kSize;
    // Every byte starts at 255, which makes all pixels white; the loop then writes alpha only.
    b.rgba.assign(static_cast<size_t>(b.width * b.height) * 4, 255);
    // Width of one pixel in shape units: 2 / 96, about 0.021.
    const float px = 2.0f / static_cast<float>(IconLibrary::kSize);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            // Samples the centre of the pixel, hence the 0.5.
            const Vec2 p(-1 + (static_cast<float>(x) + 0.5f) * px, -1 + (static_cast<float>(y) + 0.5f) * px);
            // One pixel of soft edge keeps icons smooth at any size.
            const float cover = std::clamp(0.5f - shape(p) / px, 0.0f, 1.0f);
            // A pixel centred on the outline has cover 0.5 and alpha 128; half a pixel further in
            // it is 255, half a pixel further out 0.
            b.rgba[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) * 4 + 3] =
                static_cast<uint8_t>(cover * 255 + 0.5f);
        }
    }
    b.id = id;
    b.version = 1;
    return b;
}
}  // namespace

IconLibrary& IconLibrary::instance() {
    static IconLibrary lib;
    return lib;
}

std::vector<std::string> IconLibrary::names() {
    std::vector<std::string> out;
    for (const auto& [name, s] : shapes()) out.push_back(name);
    return out;
}

// The pointer stays valid as long as the library: map nodes do not move when others are added, and
// nothing here erases an icon. Unknown names are not cached and return null each time.
const Bitmap* IconLibrary::find(const std::string& name) {
    auto it = icons_.find(name);
    if (it != icons_.end()) return &it->second;
    auto s = shapes().find(name);
    if (s == shapes().end()) return nullptr;
    // Taken before the insertion below, so the first icon gets 2^61 + 1 and the next 2^61 + 2. The
    // ids stay unique because the map only grows.
    const uint64_t id = (1ull << 61) + icons_.size() + 1;
    return &(icons_[name] = paint(s->second, id));
}

}  // namespace tv
