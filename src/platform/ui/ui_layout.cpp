/*
 * Flattens the scene's canvases into one list of elements, each with a matrix to window pixels and
 * a rectangle. build() gathers the enabled canvases, sorts them and calls place(), which walks the
 * children depth first and hands each one its parent's matrix and rectangle. A parent thus
 * precedes its children in elements_, so the list read forwards is the paint order and read
 * backwards the hit order. build() clears the list first, so a pointer from find() or hit() holds
 * only until the next build().
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"

namespace tv {

Vec2 UiElement::screenPoint(const Vec2& p) const {
    const Vec4 s = toScreen * Vec4(p, 0, 1);
    return {s.x, s.y};
}

bool UiElement::localPoint(const Vec2& screen, Vec2& local) const {
    // The frame's plane z = 0 seen from the front: a 2D affine map.
    const float a = toScreen[0][0], b = toScreen[1][0], c = toScreen[0][1], d = toScreen[1][1];
    // Inverts the 2x2 part by its determinant. Near zero there is no inverse, as with a zero
    // scale, and `local` stays unwritten: callers must test the result.
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-9f) return false;
    const float x = screen.x - toScreen[3][0], y = screen.y - toScreen[3][1];
    local = {(d * x - b * y) / det, (-c * x + a * y) / det};
    return true;
}

bool UiElement::contains(const Vec2& screen) const {
    Vec2 p;
    if (!localPoint(screen, p)) return false;
    return p.x >= rectMin.x && p.x <= rectMax.x && p.y >= rectMin.y && p.y <= rectMax.y;
}

float UiElement::pixelScale() const { return glm::length(Vec2(toScreen[0][0], toScreen[0][1])); }

void UiLayout::build(const Scene& scene, float width, float height) {
    elements_.clear();
    std::vector<std::pair<const Canvas*, GameObject*>> canvases;
    for (GameObject* root : scene.roots()) {
        // A canvas may sit anywhere, but the game keeps them at the top or one level down.
        auto collect = [&](GameObject* o, auto&& self) -> void {
            if (!o->activeInHierarchy() || o->isDestroyed()) return;
            if (const Canvas* c = o->getComponent<Canvas>(); c && c->enabled()) {
                canvases.emplace_back(c, o);
                // The search stops here, so a canvas nested in this one is placed as an ordinary
                // element of it.
                return;
            }
            for (GameObject* ch : o->children()) self(ch, self);
        };
        collect(root, collect);
    }
    // Stable, so canvases with equal sortOrder keep the scene's order and the later one lies on
    // top.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first->sortOrder < b.first->sortOrder; });
    for (const auto& [canvas, object] : canvases) {
        const float s = canvas->scaleFactor(width, height);
        // With a scale of 2, a 1920 by 1080 window gives a canvas of 960 by 540 reference pixels.
        const Vec2 size(width / s, height / s);
        UiElement e;
        e.object = object;
        e.canvas = canvas;
        e.canvasScale = s;
        e.toScreen = glm::scale(Mat4(1), Vec3(s, s, 1));
        e.rectMin = Vec2(0);
        e.rectMax = size;
        elements_.push_back(e);
        for (GameObject* ch : object->children()) place(ch, canvas, e.toScreen, Vec2(0), size, s);
    }
}

void UiLayout::place(GameObject* o, const Canvas* canvas, const Mat4& parentToScreen, Vec2 parentMin, Vec2 parentSize,
                     float canvasScale) {
    if (!o->activeInHierarchy() || o->isDestroyed()) return;
    // Without a layout component an element fills its parent.
    Vec2 aMin(0), aMax(1), pivot(0.5f), sizeDelta(0);
    if (const RectTransform* rt = o->getComponent<RectTransform>()) {
        aMin = rt->anchorMin;
        aMax = rt->anchorMax;
        pivot = rt->pivot;
        sizeDelta = rt->sizeDelta;
    }
    // Anchors are fractions of the parent. In a parent 400 wide, anchors 0 and 1 with sizeDelta
    // -20 give 380; both at 0.5 with sizeDelta 100 give 100.
    const Vec2 size = (aMax - aMin) * parentSize + sizeDelta;
    const Vec2 anchorPoint = parentMin + (aMin + (aMax - aMin) * pivot) * parentSize;
    const Vec3 lp = o->localPosition();
    const Mat4 local = glm::translate(Mat4(1), Vec3(anchorPoint + Vec2(lp.x, lp.y), 0)) *
                       glm::mat4_cast(o->localRotation()) * glm::scale(Mat4(1), o->localScale());
    UiElement e;
    e.object = o;
    e.canvas = canvas;
    e.canvasScale = canvasScale;
    e.toScreen = parentToScreen * local;
    // The origin is the pivot: a width of 100 with pivot 0.5 runs from -50 to 50.
    e.rectMin = -pivot * size;
    e.rectMax = (Vec2(1) - pivot) * size;
    elements_.push_back(e);
    const Mat4 childParent = e.toScreen;
    for (GameObject* ch : o->children()) place(ch, canvas, childParent, e.rectMin, size, canvasScale);
}

const UiElement* UiLayout::find(const GameObject* object) const {
    for (const UiElement& e : elements_) {
        if (e.object == object) return &e;
    }
    return nullptr;
}

}  // namespace tv
