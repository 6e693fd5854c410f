#include "garage/garage_view.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"

namespace tv {

namespace {

struct Stand {
    float yaw;       ///< Degrees about the car: 0 behind it, 90 at its left side, 180 in front.
    float distance;  ///< Metres from the pivot, level.
    float height;    ///< Metres of the lens above the pivot.
    /// Where the car's middle shows: a share of the half screen above the screen's centre. The
    /// tuning strip and its tabs take the lower 42% of the screen, so the tuning views lift it.
    float raise;
};

// By GarageView. The wheels and the stance are seen low from the side, the paint from a front
// three-quarter, the tint from above the belt line so the side and back windows show, the
// spoiler from above behind.
constexpr Stand kStands[] = {
    {155, 8.0f, 1.5f, 0.05f},  // showroom
    {115, 6.8f, 0.6f, 0.3f},   // wheels
    {140, 7.6f, 1.7f, 0.34f},  // paint
    {110, 6.8f, 2.0f, 0.3f},   // tint
    {90, 6.6f, 0.5f, 0.3f},    // suspension
    {-40, 7.0f, 2.4f, 0.3f},   // spoiler
};

// The display car's middle, above the pivot.
constexpr float kCarMiddle = 0.2f;

}  // namespace

GarageView tuningTabView(int tab) {
    constexpr GarageView views[] = {GarageView::wheels, GarageView::paint, GarageView::tint, GarageView::suspension,
                                    GarageView::spoiler};
    return tab >= 0 && tab < 5 ? views[tab] : GarageView::showroom;
}

void frameGarageView(GameObject* pivot, GarageView view) {
    if (!pivot) return;
    Camera* lens = pivot->getComponentInChildren<Camera>(true);
    if (!lens || &lens->gameObject() == pivot) return;
    const Stand& s = kStands[static_cast<int>(view)];
    const float halfFov = glm::radians(lens->fieldOfView) / 2;
    // Aim at the car's middle, then tip down further so that it shows `raise` above the centre.
    const float pitch = std::atan2(s.height - kCarMiddle, s.distance) + std::atan(s.raise * std::tan(halfFov));
    pivot->setLocalEulerAngles({0, s.yaw, 0});
    lens->gameObject().setLocalPosition({0, s.height, -s.distance});
    lens->gameObject().setLocalEulerAngles({glm::degrees(pitch), 0, 0});
}

}  // namespace tv
