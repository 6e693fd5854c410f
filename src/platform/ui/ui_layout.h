#pragma once
// Places every element of the scene's canvases on the window: a transform from the element's
// own frame (origin at its pivot, reference pixels) to window pixels, and its rectangle.
#include <vector>

#include "platform/base/math.h"

namespace tv {

class Canvas;
class GameObject;
class Scene;

struct UiElement {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;
    Mat4 toScreen{1};
    Vec2 rectMin{0}, rectMax{0};  ///< In the element's frame.
    float canvasScale = 1;

    /// Window pixel of a point of the element's frame.
    Vec2 screenPoint(const Vec2& local) const;
    /// The element's frame point under a window pixel; false when the element is flattened.
    bool localPoint(const Vec2& screen, Vec2& local) const;
    bool contains(const Vec2& screen) const;
    /// Window pixels per reference pixel along the element's x axis.
    float pixelScale() const;
    Vec2 size() const { return rectMax - rectMin; }
};

class UiLayout {
public:
    /// Lays out every active canvas for a window of that size; draw order, back to front.
    void build(const Scene& scene, float width, float height);
    const std::vector<UiElement>& elements() const { return elements_; }
    /// The front-most element under a window pixel that passes `accept`, or null.
    template <class F>
    const UiElement* hit(const Vec2& screen, F accept) const {
        for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
            if (it->contains(screen) && accept(*it)) return &*it;
        }
        return nullptr;
    }
    const UiElement* find(const GameObject* object) const;

private:
    void place(GameObject* o, const Canvas* canvas, const Mat4& parentToScreen, Vec2 parentMin, Vec2 parentSize,
               float canvasScale);
    std::vector<UiElement> elements_;
};

}  // namespace tv
