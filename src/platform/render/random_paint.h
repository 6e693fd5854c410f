#pragma once
// Gives a car (or anything painted) one colour drawn from a palette when it is created: every
// renderer below the object that uses the placeholder material `paint` takes the drawn one.
#include <string>
#include <vector>

#include "platform/scene/component_registry.h"

namespace tv {

class RandomPaint : public Component {
public:
    /// The placeholder material the model's painted parts name.
    std::string paint = "paint";
    /// Materials to draw from; an empty list leaves the placeholder.
    std::vector<std::string> palette;
    /// The material drawn (empty until awake).
    std::string chosen;

    void awake() override;
    static void describe(ComponentSchema<RandomPaint>& s);
};

}  // namespace tv
