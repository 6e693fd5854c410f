#include "platform/vehicles/car_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"
#include "platform/vehicles/car_description.h"
#include "platform/vehicles/vehicle_controller.h"

namespace tv {

namespace {
// Revolutions each engine layer was made at (see the clip library).
constexpr float kLowLayerRpm = 1500;
constexpr float kHighLayerRpm = 4000;

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// Moves towards the target with the time constant `seconds` (reaching 63% of the way in it).
float follow(float value, float target, float dt, float seconds) {
    return value + (target - value) * (1 - std::exp(-dt / std::max(seconds, 1e-4f)));
}
float angleFrom(const Quat& a, const Quat& b) {
    return glm::degrees(2 * std::acos(std::clamp(std::abs(glm::dot(a, b)), 0.0f, 1.0f)));
}
}  // namespace

EngineMix engineMix(float rpm, float load, float idleRpm, float maxRpm) {
    const float span = std::max(maxRpm - idleRpm, 1.0f);
    const float n = std::clamp((rpm - idleRpm) / span, 0.0f, 1.0f);
    load = std::clamp(load, 0.0f, 1.0f);
    EngineMix m;
    const float high = smoothstep(0.12f, 0.5f, n);
    m.lowPitch = rpm / kLowLayerRpm;
    m.highPitch = rpm / kHighLayerRpm;
    // Off the throttle the engine is quieter and duller; pulling it is louder and rougher.
    m.lowGain = (1 - high) * (0.6f + 0.3f * load);
    m.highGain = high * (0.35f + 0.65f * load);
    return m;
}

float impactLoudness(float normalSpeed, float selfMass, float otherMass, float quietest, float loudest) {
    const float mass = otherMass > 0 ? selfMass * otherMass / (selfMass + otherMass) : selfMass;
    const float impulse = std::abs(normalSpeed) * mass;
    if (impulse <= quietest) return 0;
    return std::clamp((impulse - quietest) / std::max(loudest - quietest, 1.0f), 0.0f, 1.0f);
}

AudioSource* CarAudio::makeSource(const char* clip, bool loop) {
    auto* s = gameObject().addComponent<AudioSource>();
    s->clip = clip;
    s->loop = loop;
    s->volume = 0;
    s->spatialBlend = 1;
    s->minDistance = minDistance;
    s->maxDistance = std::max(maxDistance, minDistance);
    s->rolloff = static_cast<int>(RolloffMode::Linear);
    return s;
}

void CarAudio::awake() {
    car_ = gameObject().getComponent<VehicleController>();
    body_ = gameObject().getComponent<Rigidbody>();
    doors_ = gameObject().getComponent<CarDescription>();
    if (!car_) log().error("CarAudio on '" + gameObject().path() + "' needs a VehicleController on the same object");
    engineLow_ = makeSource("engine", true);
    engineHigh_ = makeSource("engine_high", true);
    squeal_ = makeSource("tyre_squeal", true);
    impact_ = makeSource("impact", false);
    // Traffic cars have no door to open: no source for it.
    if (doors_) {
        door_ = makeSource("door_open", false);
        door_->volume = doorVolume;
    }
}

void CarAudio::start() {
    // The door's closed pose is known once the car description is awake.
    if (doors_ && doors_->door) doorOpen_ = angleFrom(doors_->door->localRotation(), doors_->doorClosedRotation()) > 3;
}

void CarAudio::onDisable() {
    for (AudioSource* s : {engineLow_.get(), engineHigh_.get(), squeal_.get()}) {
        if (s) s->stop();
    }
    engineOn = false;
    level_ = 0;
    squealGain_ = 0;
}

void CarAudio::update() {
    if (!car_) return;
    // Distances may be set after the sources were made (a car built in code).
    for (AudioSource* src : {engineLow_.get(), engineHigh_.get(), squeal_.get(), impact_.get(), door_.get()}) {
        if (!src) continue;
        src->minDistance = minDistance;
        src->maxDistance = std::max(maxDistance, minDistance);
    }
    const float dt = deltaTime();
    updateEngine(*car_, dt);
    updateTyres(*car_, dt);
    updateDoor();
}

void CarAudio::updateEngine(const VehicleController& car, float dt) {
    const bool running = alwaysRunning || car.playerControlled;
    if (running && !engineOn) {
        // Starting from idle, not from wherever the revolutions were when it stopped.
        rpm = car.gears.idleRpm;
        lastGear_ = car.currentGear;
        engineLow_->play();
        engineHigh_->play();
    }
    engineOn = running;
    level_ = follow(level_, running ? 1.0f : 0.0f, dt, running ? 0.12f : 0.2f);
    if (!running && level_ < 0.01f) {
        level_ = 0;
        if (engineLow_->isPlaying()) engineLow_->stop();
        if (engineHigh_->isPlaying()) engineHigh_->stop();
        return;
    }
    // A shift up lifts the throttle for a moment while the revolutions fall to the next gear.
    if (car.currentGear > lastGear_ && lastGear_ > 0) liftTimer_ = 0.15f;
    lastGear_ = car.currentGear;
    liftTimer_ = std::max(0.0f, liftTimer_ - dt);
    const float throttle = car.input.throttle;
    const bool pulling = (throttle > 0.01f && car.forwardSpeed > -1) || (throttle < -0.01f && car.forwardSpeed < 1);
    const float wantLoad = running && pulling && liftTimer_ <= 0 ? std::abs(throttle) : 0.0f;
    load = follow(load, wantLoad, dt, 0.1f);
    rpm = follow(rpm, running ? car.engineRPM : car.gears.idleRpm * 0.6f, dt, 0.05f);

    const EngineMix mix = engineMix(rpm, load, car.gears.idleRpm, car.gears.maxRpm);
    const float v = engineVolume * level_;
    engineLow_->pitch = std::clamp(mix.lowPitch, 0.1f, 3.0f);
    engineLow_->volume = std::clamp(v * mix.lowGain, 0.0f, 1.0f);
    engineHigh_->pitch = std::clamp(mix.highPitch, 0.1f, 3.0f);
    engineHigh_->volume = std::clamp(v * mix.highGain, 0.0f, 1.0f);
}

float CarAudio::tyreSlip(const VehicleController& car) const {
    float s = 0;
    // The tyres' own grip: sliding sideways in a hard corner, or spinning under too much power.
    for (const WheelCollider* w : car.wheels()) {
        if (w && w->isGrounded) s = std::max(s, smoothstep(0.02f, 0.4f, 1 - w->skid));
    }
    const float speed = std::abs(car.forwardSpeed);
    // The hand brake locks the rear wheels: they scrub along whatever the grip says.
    if (car.input.handBrake && speed > 6) s = std::max(s, 0.85f);
    // The car going another way than it points: a drift.
    if (body_ && speed > 12) {
        const Vec3 v = body_->velocity();
        const Vec3 right = gameObject().rotation() * Vec3(1, 0, 0);
        const float along = glm::length(Vec3(v.x, 0, v.z));
        if (along > 0.1f) s = std::max(s, smoothstep(0.12f, 0.4f, std::abs(glm::dot(v, right)) / along));
    }
    // Standing still nothing squeals; slowly it only whispers.
    return s * smoothstep(3, 25, speed);
}

void CarAudio::updateTyres(const VehicleController& car, float dt) {
    slip = tyreSlip(car);
    const float target = squealVolume * slip;
    // Bites at once, dies away a little slower.
    squealGain_ = follow(squealGain_, target, dt, target > squealGain_ ? 0.04f : 0.15f);
    if (squealGain_ > 0.005f) {
        if (!squeal_->isPlaying()) squeal_->play();
        squeal_->volume = std::clamp(squealGain_, 0.0f, 1.0f);
        squeal_->pitch = 0.9f + 0.25f * slip;
    } else if (squeal_->isPlaying()) {
        squeal_->stop();
    }
}

void CarAudio::updateDoor() {
    // The driver's door swings in the getting-in sequence; its sound follows the door itself.
    if (!doors_ || !doors_->door || !door_) return;
    const float angle = angleFrom(doors_->door->localRotation(), doors_->doorClosedRotation());
    if (!doorOpen_ && angle > 3) {
        doorOpen_ = true;
        door_->clip = "door_open";
        door_->play();
    } else if (doorOpen_ && angle < 1) {
        doorOpen_ = false;
        door_->clip = "door_close";
        door_->play();
    }
}

void CarAudio::onCollisionEnter(const Collision& c) {
    if (!impact_) return;
    const float normalSpeed = glm::dot(c.relativeVelocity, c.normal);
    const float selfMass = body_ ? body_->mass : 1000.0f;
    const float otherMass = c.rigidbody && !c.rigidbody->isKinematic ? c.rigidbody->mass : 0.0f;
    const float loud = impactLoudness(normalSpeed, selfMass, otherMass, quietestImpact, loudestImpact);
    if (loud <= 0) return;
    // One crash touches with several colliders and bounces: a smaller knock under the ring of a
    // louder one is not heard (and would cut it short).
    const double now = time().time;
    if (now - lastImpactAt_ < 0.35 && loud <= lastImpact) return;
    lastImpactAt_ = now;
    lastImpact = loud;
    ++impacts;
    // As loud as the impulse (the energy a crash gives to sound grows with it), never inaudible.
    impact_->volume = impactVolume * std::min(1.0f, 0.1f + loud);
    impact_->pitch = 1.1f - 0.25f * loud;  // heavier hits sound deeper
    impact_->play();
}

void CarAudio::describe(ComponentSchema<CarAudio>& s) {
    s.field("alwaysRunning", &CarAudio::alwaysRunning)
        .field("engineVolume", &CarAudio::engineVolume).range(0, 1)
        .field("squealVolume", &CarAudio::squealVolume).range(0, 1)
        .field("impactVolume", &CarAudio::impactVolume).range(0, 1)
        .field("doorVolume", &CarAudio::doorVolume).range(0, 1)
        .field("minDistance", &CarAudio::minDistance).above(0)
        .field("maxDistance", &CarAudio::maxDistance).above(0)
        .field("quietestImpact", &CarAudio::quietestImpact).atLeast(0)
        .field("loudestImpact", &CarAudio::loudestImpact).above(0)
        .field("engineOn", &CarAudio::engineOn)
        .field("rpm", &CarAudio::rpm)
        .field("load", &CarAudio::load)
        .field("slip", &CarAudio::slip)
        .field("impacts", &CarAudio::impacts)
        .field("lastImpact", &CarAudio::lastImpact)
        .require([](const ComponentFacts& a) -> std::string {
            if (a.number("maxDistance") < a.number("minDistance")) return "maxDistance must be at least minDistance";
            if (a.number("loudestImpact") <= a.number("quietestImpact")) return "loudestImpact must be above quietestImpact";
            if (a.onObject<VehicleController>() == 0) return "needs the car's VehicleController on the same object";
            return "";
        });
}

TV_REGISTER_COMPONENT(CarAudio)

}  // namespace tv
