#pragma once
// Turns its object about the vertical axis, upright, at a steady speed (markers, pickups).
#include "platform/scene/component_decl.h"

namespace tv {

class Miss_check_rotate : public Component {
public:
    float spin_speed = 50;  ///< Degrees per second.
    float rotate_y = 0;     ///< Degrees turned so far.

    void update() override;
    static void describe(ComponentSchema<Miss_check_rotate>& s);
};

}  // namespace tv
