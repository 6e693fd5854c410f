#pragma once
// The plate that tells a new player where the controls are ("F1: controls and keys"). It is a
// part of the interface that the controls sheet is about (the city's HUD), so it shows only
// there, laid out with that HUD, and hides with it. It shows in a window only (the key is the
// window's), for its first seconds on screen, fading out, and goes for good once the controls
// sheet has been opened. The plate's Image and its child Text fade together.
#include "platform/scene/component_decl.h"

namespace tv {

class ControlsHint : public Component {
public:
    float shownSeconds = 12;  ///< Seconds on screen before it is gone. [Limit: > 0]
    float fadeSeconds = 2;    ///< The last seconds of those, fading out. [Limit: > 0]
    float age = 0;            ///< Seconds it has been on screen.

    void update() override;
    static void describe(ComponentSchema<ControlsHint>& s);

private:
    float plateAlpha_ = -1;  // the plate's own opacity, which the fade scales
};

}  // namespace tv
