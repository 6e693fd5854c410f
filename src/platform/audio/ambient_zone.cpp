/*
 * Fades a looping sound in and out as the listener crosses the edges of a rectangle, and answers
 * which footstep clip belongs to a point. Enabled zones register themselves in one static list,
 * which footstepAt() searches. update() turns the listener's position into a target weight, eases
 * the current weight towards it, and drives the AudioSource found in awake() from the result.
 */
#include "platform/audio/ambient_zone.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/hearing.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

float ambientWeight(const Vec3& centre, const Vec3& size, float fade, const Vec3& point) {
    const float dx = std::abs(point.x - centre.x) - size.x / 2;
    const float dz = std::abs(point.z - centre.z) - size.z / 2;
    // Distance outside the rectangle, or minus the distance to its nearest edge inside it.
    const float outside = std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
    // Inside, both values are negative and the larger one belongs to the nearest edge.
    const float d = outside > 0 ? outside : std::max(dx, dz);
    const float half = std::max(fade, 0.01f) / 2;
    // With a fade of 40, d = -20 gives t = 0 and weight 1, d = 0 gives 0.5 and weight 0.5, and d =
    // 20 gives 1 and weight 0.
    const float t = std::clamp((d + half) / (2 * half), 0.0f, 1.0f);
    return 1 - t * t * (3 - 2 * t);
}

std::vector<AmbientZone*>& AmbientZone::live() {
    static std::vector<AmbientZone*> zones;
    return zones;
}

std::string AmbientZone::footstepAt(const Scene& scene, const Vec3& point) {
    const AmbientZone* best = nullptr;
    float bestWeight = 0;
    for (const AmbientZone* z : live()) {
        // The list is shared by all scenes, so zones of other scenes must be passed over.
        if (&z->scene() != &scene) continue;
        const float w = ambientWeight(z->gameObject().position(), z->size, z->fade, point);
        // Strictly greater, so a zone with weight 0 is not chosen, and on a tie the one enabled
        // first wins.
        if (w > bestWeight) {
            best = z;
            bestWeight = w;
        }
    }
    return best ? best->footstep : std::string();
}

void AmbientZone::awake() {
    source_ = gameObject().getComponent<AudioSource>();
    if (source_) {
        source_->loop = true;
        // Starts silent; update() overwrites this volume from the weight, so set loudness on the
        // zone, not on the source.
        source_->volume = 0;
    }
}

void AmbientZone::onEnable() { live().push_back(this); }

// Does nothing if the zone is not in the list, so it may run on disable and again on destroy.
void AmbientZone::leaveLookup() {
    auto& zones = live();
    zones.erase(std::remove(zones.begin(), zones.end(), this), zones.end());
}

void AmbientZone::onDisable() {
    leaveLookup();
    weight = 0;
    if (source_) source_->stop();
}

// A scene that ends takes its zones without switching them off first: the list must not keep
// them.
void AmbientZone::onDestroy() { leaveLookup(); }

void AmbientZone::update() {
    const Hearing* hearing = Hearing::of(scene());
    const HearingPose pose = hearing ? hearing->pose() : HearingPose{};
    const float target = pose.found ? ambientWeight(gameObject().position(), size, fade, pose.position) : 0.0f;
    // Closes a share of the gap that depends on the frame time, about 63% after crossfadeTime
    // seconds whatever the frame rate.
    weight += (target - weight) * (1 - std::exp(-deltaTime() / std::max(crossfadeTime, 0.01f)));
    // The easing only approaches zero, so the tail is cut off here; the stop below needs exactly
    // 0.
    if (target == 0 && weight < 0.002f) weight = 0;
    if (!source_) return;
    source_->volume = std::clamp(volume * weight, 0.0f, 1.0f);
    // A bed nobody hears is not played at all.
    if (weight > 0 && !source_->isPlaying()) source_->play();
    if (weight == 0 && source_->isPlaying()) source_->stop();
}

void AmbientZone::describe(ComponentSchema<AmbientZone>& s) {
    s.field("size", &AmbientZone::size)
        .field("fade", &AmbientZone::fade).above(0)
        .field("volume", &AmbientZone::volume).range(0, 1)
        .field("crossfadeTime", &AmbientZone::crossfadeTime).above(0)
        .field("footstep", &AmbientZone::footstep)
        .field("weight", &AmbientZone::weight)
        .require([](const ComponentFacts& a) -> std::string {
            if (a.onObject<AudioSource>() > 0) return "";
            return "needs an AudioSource on the same object with the bed's clip";
        });
}

TV_REGISTER_COMPONENT(AmbientZone)

}  // namespace tv
