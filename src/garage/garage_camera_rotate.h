#pragma once
// Turns the garage view about the vertical axis while a finger drags sideways. No limits, no
// easing: the view stops when the finger stops.
#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class GarageCameraRotate : public Component {
public:
    /// Degrees of turn per pixel of finger movement.
    float speedModifier = 1;
    /// The first touch of this frame.
    Touch touch;
    /// The turn of this frame.
    Quat rotationY{1, 0, 0, 0};

    void update() override;

    static void describe(ComponentSchema<GarageCameraRotate>& s);
};

}  // namespace tv
