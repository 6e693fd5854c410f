#pragma once
// The physics kind: a Bullet world per loaded scene, fed by the collider and body components.
// Made for every Engine and found by components as scene().services().get<PhysicsWorld>().
//
// One fixed step: take scripted moves (teleports, kinematic and static objects that moved),
// let listeners act (vehicles, characters), step Bullet by exactly dt, write dynamic bodies back
// to their objects, then send trigger and collision reports.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/physics/collision.h"
#include "platform/physics/collision_filter.h"
#include "platform/physics/contact_reporter.h"
#include "platform/physics/physics_structure.h"
#include "platform/physics/physics_types.h"

namespace tv {

class BulletWorld;
class Collider;
struct PhysicsRecord;
class Rigidbody;

struct PhysicsWorldDef {
    Vec3 gravity{0, -9.81f, 0};  ///< m/s².
    /// A contact closer than this counts as touching for the reports. [Limit: >= 0 m]
    float touchDistance = 0.01f;
};

class PhysicsWorld : public EngineSystem, public SceneObserver {
public:
    explicit PhysicsWorld(Engine& engine, PhysicsWorldDef def = {});
    ~PhysicsWorld() override;

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void fixedStep(Scene& scene, float dt) override;
    void lateFrame(Scene& scene) override;
    void componentRemoved(Component& c) override;

    Vec3 gravity() const { return def_.gravity; }
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    /// Closest hit along the ray within maxDistance metres; direction need not be normalised.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 const RaycastQuery& query = {});

    Vec3 velocity(const Rigidbody& rb) const;
    void setVelocity(const Rigidbody& rb, const Vec3& v);
    Vec3 angularVelocity(const Rigidbody& rb) const;
    void setAngularVelocity(const Rigidbody& rb, const Vec3& w);
    void addForce(const Rigidbody& rb, const Vec3& force);
    void addImpulse(const Rigidbody& rb, const Vec3& impulse);
    /// Puts a body and its object at a pose at once (characters turning, stepping up a kerb).
    void moveBody(const Rigidbody& rb, const Vec3& position, const Quat& rotation);
    /// Pose blended between the last two steps for a body's object; the object's own pose otherwise.
    Vec3 interpolatedPosition(const GameObject& o) const;
    Quat interpolatedRotation(const GameObject& o) const;
    /// How far the frame is past the last physics step, 0..1.
    float interpolationAlpha() const;
    uint64_t stepCount() const { return steps_; }

    void addStepListener(PhysicsStepListener* l);
    void removeStepListener(PhysicsStepListener* l);

    // Called by the components.
    void colliderAdded(Collider& c);
    void colliderRemoved(Collider& c);
    void bodyAdded(Rigidbody& rb);
    void bodyRemoved(Rigidbody& rb);
    void bodySettingsChanged(Rigidbody& rb);

    /// Applies pending additions of colliders and bodies now.
    void syncStructure();

private:
    // Bullet objects are for the physics folder's own code (the raycast vehicle) alone.
    friend class PhysicsWorldBullet;

    void createBulletWorld();
    void destroyBulletWorld();
    void takeScriptedMoves();
    void follow(PhysicsRecord& r);
    void writeBackBodies();
    void settleNewBodies();

    Engine& engine_;
    PhysicsWorldDef def_;
    Scene* scene_ = nullptr;
    CollisionFilter filter_;
    std::unique_ptr<BulletWorld> bullet_;
    std::vector<PhysicsStepListener*> listeners_;
    // Declared before the structure, which sends exits through them and tells the listeners.
    ContactReporter reports_;
    PhysicsStructure structure_;
    double accumulator_ = 0;  // mirrors the engine's, for the drawing blend
    float lastDt_ = 0.02f;
    uint64_t steps_ = 0;
    std::vector<GameObject*> moved_;  // reused every step
};

}  // namespace tv
