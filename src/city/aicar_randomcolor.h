#pragma once
// Paints a traffic car's body in a colour drawn from `car_colors` before its first frame.
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class MeshRenderer;

class AIcar_randomcolor : public Component {
public:
    Ref<MeshRenderer> thisRenderer;  ///< The body's renderer, on this object.
    std::vector<Color> car_colors;

    void start() override;
    static void describe(ComponentSchema<AIcar_randomcolor>& s);
};

}  // namespace tv
