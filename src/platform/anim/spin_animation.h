#pragma once
// A looping idle animation for small things lying in the world (coins, packs): turns a target
// about the vertical axis and lets it bob. Disabled, it costs nothing and holds its pose.
#include "platform/scene/component_decl.h"

namespace tv {

class SpinAnimation : public Component {
public:
    /// What turns; its own object when not set. A child keeps the trigger volume still.
    Ref<GameObject> target;
    float degreesPerSecond = 120;  ///< Turning speed about Y.
    float bobHeight = 0.1f;        ///< Metres up and down from the rest height. [Limit: >= 0]
    float bobPeriod = 2;           ///< Seconds for one bob. [Limit: > 0]

    void start() override;
    void update() override;
    /// Moves the pose on by `dt` seconds.
    void advance(float dt);
    float angle() const { return angle_; }

    static void describe(ComponentSchema<SpinAnimation>& s);

private:
    GameObject* subject() const;
    float angle_ = 0;
    float phase_ = 0;
    Vec3 rest_{0};
    bool restKnown_ = false;
};

}  // namespace tv
