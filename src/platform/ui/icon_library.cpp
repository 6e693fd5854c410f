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
float box(Vec2 p, Vec2 c, Vec2 h) {
    const Vec2 q = glm::abs(p - c) - h;
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f);
}
float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Inside when on the same side of all three edges; distance to the nearest edge outside.
    auto edge = [&](Vec2 u, Vec2 v) {
        const Vec2 e = v - u;
        return (e.x * (p.y - u.y) - e.y * (p.x - u.x)) / glm::length(e);
    };
    const float d1 = edge(a, b), d2 = edge(b, c), d3 = edge(c, a);
    const bool ccw = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) > 0;
    const float m = ccw ? std::min({d1, d2, d3}) : std::min({-d1, -d2, -d3});
    return -m;
}
float unite(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }
float ring(Vec2 p, Vec2 c, float r, float w) { return std::fabs(glm::length(p - c) - r) - w; }

Shape arrow(float angleDeg) {
    const float a = glm::radians(angleDeg);
    const float cs = std::cos(a), sn = std::sin(a);
    return [cs, sn](Vec2 p) {
        const Vec2 q(p.x * cs + p.y * sn, -p.x * sn + p.y * cs);  // rotate into the arrow's frame
        return unite(triangle(q, {0.75f, 0}, {0.0f, 0.6f}, {0.0f, -0.6f}), box(q, {-0.3f, 0}, {0.35f, 0.2f}));
    };
}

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
             const float teeth = 0.72f + 0.12f * (std::cos(a * 8) > 0 ? 1.0f : 0.0f);
             return cut(glm::length(p) - teeth, circle(p, {0, 0}, 0.28f));
         }},
        {"person", [](Vec2 p) { return unite(circle(p, {0, 0.5f}, 0.25f), box(p, {0, -0.35f}, {0.4f, 0.4f}) - 0.1f); }},
        {"exit", [](Vec2 p) { return unite(cut(box(p, {-0.25f, 0}, {0.45f, 0.75f}), box(p, {-0.25f, 0}, {0.3f, 0.6f})), unite(box(p, {0.25f, 0}, {0.4f, 0.09f}), triangle(p, {0.85f, 0}, {0.5f, 0.3f}, {0.5f, -0.3f}))); }},
        {"pause", [](Vec2 p) { return unite(box(p, {-0.3f, 0}, {0.14f, 0.6f}), box(p, {0.3f, 0}, {0.14f, 0.6f})); }},
        {"needle", [](Vec2 p) { return triangle(p, {0, 0.95f}, {-0.12f, -0.9f}, {0.12f, -0.9f}); }},
        {"marker", [](Vec2 p) { return triangle(p, {0, 0.9f}, {-0.6f, -0.7f}, {0.6f, -0.7f}); }},
        {"nitro", [](Vec2 p) { return unite(triangle(p, {0.15f, 0.9f}, {-0.5f, -0.1f}, {0.1f, -0.1f}), triangle(p, {-0.15f, -0.9f}, {0.5f, 0.1f}, {-0.1f, 0.1f})); }},
        {"map", [](Vec2 p) { return cut(box(p, {0, 0}, {0.75f, 0.6f}) - 0.05f, unite(segment(p, {-0.25f, -0.6f}, {-0.25f, 0.6f}, 0.04f), segment(p, {0.25f, -0.6f}, {0.25f, 0.6f}, 0.04f))); }},
        {"wrench", [](Vec2 p) { return cut(unite(segment(p, {-0.55f, -0.55f}, {0.3f, 0.3f}, 0.13f), circle(p, {0.4f, 0.4f}, 0.33f)), box(p, {0.55f, 0.55f}, {0.15f, 0.15f})); }},
    };
    return s;
}

Bitmap paint(const Shape& shape, uint64_t id) {
    Bitmap b;
    b.width = b.height = IconLibrary::kSize;
    b.rgba.assign(static_cast<size_t>(b.width * b.height) * 4, 255);
    const float px = 2.0f / static_cast<float>(IconLibrary::kSize);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const Vec2 p(-1 + (static_cast<float>(x) + 0.5f) * px, -1 + (static_cast<float>(y) + 0.5f) * px);
            // One pixel of soft edge keeps icons smooth at any size.
            const float cover = std::clamp(0.5f - shape(p) / px, 0.0f, 1.0f);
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

const Bitmap* IconLibrary::find(const std::string& name) {
    auto it = icons_.find(name);
    if (it != icons_.end()) return &it->second;
    auto s = shapes().find(name);
    if (s == shapes().end()) return nullptr;
    const uint64_t id = (1ull << 61) + icons_.size() + 1;
    return &(icons_[name] = paint(s->second, id));
}

}  // namespace tv
