#pragma once
// A scene's own light at its start: the ambient light and the hemisphere's two tints. The
// ambient light may change later (a doorway into an interior sets its own).
#include "platform/scene/component_decl.h"

namespace tv {

class SceneLighting : public Component {
public:
    Color ambientLight{0.45f, 0.45f, 0.5f, 1};
    /// Multiplies the ambient light on faces that look up.
    Color skyTint{0.98f, 1.04f, 1.18f, 1};
    /// Multiplies it on faces that look down.
    Color groundTint{0.66f, 0.62f, 0.54f, 1};

    void awake() override;
    static void describe(ComponentSchema<SceneLighting>& s);
};

}  // namespace tv
