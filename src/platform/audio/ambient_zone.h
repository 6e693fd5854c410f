#pragma once
// One part of the city's ambient bed: a looping, unplaced sound (the AudioSource on the same
// object) heard while the listener is in its area, faded in and out across its edges so that
// walking or driving from one district into the next crossfades their beds. Each zone may also
// name the footstep clip of its ground.
#include <string>
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class AudioSource;

/// 1 well inside the rectangle, 0 well outside, easing across a band `fade` metres wide
/// centred on its edge, so two zones that share an edge meet at a half each.
float ambientWeight(const Vec3& centre, const Vec3& size, float fade, const Vec3& point);

class AmbientZone : public Component {
public:
    Vec3 size{100, 0, 100};     ///< Extent of the area along X and Z around the object, metres (Y unused).
    float fade = 40;            ///< Width of the crossfade band at the edges, metres. [Limit: > 0]
    float volume = 0.5f;        ///< Loudness well inside, 0..1.
    float crossfadeTime = 1.0f; ///< Seconds the bed takes to follow the listener. [Limit: > 0]
    std::string footstep;       ///< Clip of a step on this ground; empty for the usual step.

    float weight = 0;           ///< How much of it is heard now, 0..1.

    /// The footstep clip of the ground at a point of a scene: the zone weighing most there, or
    /// "" (none).
    static std::string footstepAt(const Scene& scene, const Vec3& point);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;
    static void describe(ComponentSchema<AmbientZone>& s);

private:
    static std::vector<AmbientZone*>& live();
    void leaveLookup();
    Ref<AudioSource> source_;
};

}  // namespace tv
