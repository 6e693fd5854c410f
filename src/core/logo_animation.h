#pragma once
// The splash's logo: the title grows in and brightens, a road line draws itself under it and
// the little car drives along it; at the end the animation's events go off once.
#include "platform/scene/component_decl.h"

namespace tv {

class Logo_animation : public Component {
public:
    Ref<GameObject> title;     ///< A Text label.
    Ref<GameObject> subtitle;  ///< A Text label that fades in after the title.
    Ref<GameObject> road;      ///< An Image drawn from the left.
    Ref<GameObject> car;       ///< Moved along x across `carTravel` reference pixels.
    float carTravel = 900;     ///< [reference pixels]
    float length = 3.2f;       ///< Seconds until the events. [Limit: > 0]
    float time = 0;
    bool fired = false;
    Binding onEnd;

    void start() override;
    void update() override;
    static void describe(ComponentSchema<Logo_animation>& s);

private:
    void pose(float t);
    Vec3 carStart_{0};
};

}  // namespace tv
