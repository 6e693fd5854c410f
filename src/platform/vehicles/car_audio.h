#pragma once
// The sounds of one car, for any car that drives by a VehicleController: its engine following
// the revolutions and the load, the tyres squealing while they slide, impacts as loud as the
// collision's impulse, and the driver's door. Put it on the object that carries the car's
// VehicleController and Rigidbody (collisions are reported there); it makes its own audio
// sources on that object when it is created, positioned at the car and fading with distance.
#include "platform/audio/audio_source.h"
#include "platform/scene/component_decl.h"

namespace tv {

class CarDescription;
class Rigidbody;
class VehicleController;

/// How the two engine layers play at some revolutions and load.
struct EngineMix {
    float lowPitch = 1, lowGain = 0;
    float highPitch = 1, highGain = 0;
};
/// The layers are made at 1500 and 4000 rev/min; the low one carries idle and the lower half of
/// the range, the high one takes over as the revolutions climb, louder under load.
EngineMix engineMix(float rpm, float load, float idleRpm, float maxRpm);

/// Loudness 0..1 of an impact: the impulse of the hit (normal speed times the effective mass of
/// the two bodies; a static thing counts as immovable), from `quietest` up to `loudest`.
float impactLoudness(float normalSpeed, float selfMass, float otherMass, float quietest, float loudest);

class CarAudio : public Component {
public:
    // ---- editor-set ----
    /// Traffic: the engine runs while the car is active. Otherwise it runs while a player drives.
    bool alwaysRunning = false;
    float engineVolume = 0.65f; ///< 0..1
    float squealVolume = 0.7f;  ///< 0..1
    float impactVolume = 1.0f;  ///< 0..1
    float doorVolume = 0.8f;    ///< 0..1
    float minDistance = 5;      ///< Metres heard at full loudness. [Limit: > 0]
    float maxDistance = 70;     ///< Metres where the car falls silent. [Limit: >= minDistance]
    /// Newton-seconds; softer touches make no sound (a person hit at 36 km/h gives about 650). [Limit: >= 0]
    float quietestImpact = 300;
    float loudestImpact = 16000;  ///< Newton-seconds heard at full loudness. [Limit: > quietestImpact]

    // ---- state, after every frame ----
    bool engineOn = false;
    float rpm = 0;     ///< Revolutions heard, rev/min: the car's, smoothed a little.
    float load = 0;    ///< Throttle that pulls the car, 0..1, smoothed.
    float slip = 0;    ///< How hard the tyres slide, 0..1.
    int impacts = 0;   ///< Impacts heard so far.
    float lastImpact = 0;  ///< Loudness of the last one, 0..1.

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onCollisionEnter(const Collision& collision) override;
    static void describe(ComponentSchema<CarAudio>& s);

private:
    AudioSource* makeSource(const char* clip, bool loop);
    void updateEngine(const VehicleController& car, float dt);
    void updateTyres(const VehicleController& car, float dt);
    void updateDoor();
    float tyreSlip(const VehicleController& car) const;

    Ref<VehicleController> car_;
    Ref<Rigidbody> body_;
    Ref<CarDescription> doors_;
    Ref<AudioSource> engineLow_, engineHigh_, squeal_, impact_, door_;
    float level_ = 0;      // engine start and stop fade, 0..1
    float liftTimer_ = 0;  // seconds of throttle lifted for a gear change
    int lastGear_ = 1;
    float squealGain_ = 0;
    bool doorOpen_ = false;
    double lastImpactAt_ = -1;
};

}  // namespace tv
