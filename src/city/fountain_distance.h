#pragma once
// A fountain's water runs only while the camera is near: its particles play within 52 m of
// `main_camera` and stop beyond, looked at every 2 seconds.
#include "platform/scene/component_decl.h"

namespace tv {

class ParticleSystem;

class fountain_distance : public Component {
public:
    Ref<GameObject> main_camera;
    Ref<ParticleSystem> particleObject;  ///< The particle system on this object.

    /// Metres within which the water runs.
    static constexpr float kNear = 52;

    void start() override;
    static void describe(ComponentSchema<fountain_distance>& s);

private:
    Routine Check_player_distance();
};

}  // namespace tv
