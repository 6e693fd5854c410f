#pragma once
// Footsteps of a walking character: a step sound every stride while it walks on the ground,
// on the AudioSource of the same object. The ground's clip comes from the ambient zone the
// character stands in (grass in the park), else `clip`. Put it on the character or on a child
// object at its feet.
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

class AudioSource;
class ThirdPersonCharacter;

class Footsteps : public Component {
public:
    std::string clip = "step";  ///< The usual step, on stone and asphalt.
    float stride = 0.75f;       ///< Metres walked between two steps. [Limit: > 0]
    float volume = 0.6f;        ///< 0..1

    int steps = 0;              ///< Steps heard so far.

    void awake() override;
    void update() override;
    static void describe(ComponentSchema<Footsteps>& s);

private:
    Ref<ThirdPersonCharacter> walker_;
    Ref<AudioSource> source_;
    Vec3 last_{0};
    bool tracking_ = false;
    float walked_ = 0;
};

}  // namespace tv
