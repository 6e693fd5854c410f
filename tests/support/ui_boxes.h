#pragma once
// Interface elements as window rectangles, for checks that controls stand apart.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/ui/ui_layout.h"

namespace tvtest {

struct ScreenBox {
    tv::Vec2 min, max;
};

inline ScreenBox screenBox(const tv::UiElement& e) {
    const tv::Vec2 a = e.screenPoint(e.rectMin), b = e.screenPoint(e.rectMax);
    return {glm::min(a, b), glm::max(a, b)};
}

inline float overlapArea(const ScreenBox& a, const ScreenBox& b) {
    const tv::Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
    return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
}

/// "a overlaps b" for every two of `objects` whose rectangles share more than a pixel, and
/// "a leaves the window" for each that is not wholly inside it.
inline std::vector<std::string> overlaps(const tv::UiLayout& layout, const std::vector<tv::GameObject*>& objects,
                                         tv::Vec2 window) {
    std::vector<std::string> faults;
    std::vector<std::pair<tv::GameObject*, ScreenBox>> boxes;
    for (tv::GameObject* o : objects) {
        const tv::UiElement* e = layout.find(o);
        if (!e) {
            faults.push_back(o->path() + " is not laid out");
            continue;
        }
        const ScreenBox b = screenBox(*e);
        if (b.min.x < 0 || b.min.y < 0 || b.max.x > window.x || b.max.y > window.y)
            faults.push_back(o->path() + " leaves the window");
        boxes.emplace_back(o, b);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (overlapArea(boxes[i].second, boxes[j].second) >= 1.0f)
                faults.push_back(boxes[i].first->path() + " overlaps " + boxes[j].first->path());
    return faults;
}

}  // namespace tvtest
