#pragma once
// Places the rating terminal at one of its points when the city starts, unless the player has
// rated, opened the store page or removed the terminal in an earlier run.
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Rating_terminal_spawn : public Component {
public:
    Template rate_terminal_template;
    std::vector<ScenePoint> spawn_terminal_points;
    ScenePoint spawn_point;

    void start() override;
    static void describe(ComponentSchema<Rating_terminal_spawn>& s);
};

}  // namespace tv
