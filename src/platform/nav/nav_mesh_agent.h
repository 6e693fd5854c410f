#pragma once
// A walker on the navigation mesh, one agent of the scene's crowd. With `updatePosition` it
// moves its object, unless the object has a dynamic body (a character controller walks it):
// then the agent takes the body's position every frame, so body and agent agree.
#include "platform/scene/component_decl.h"

namespace tv {

class NavSystem;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;            ///< Top speed. [m/s, >= 0]
    float acceleration = 8;        ///< [m/s², > 0]
    float stoppingDistance = 0;    ///< Close enough to the goal. [m, >= 0]
    float radius = 0.3f;           ///< [m, > 0]
    float height = 1.8f;           ///< [m, > 0]
    int areaMask = 5;              ///< Areas walked (bit i: area i); 5 is pavements and crossings.
    bool updatePosition = true;    ///< The agent moves its object (or follows its body).
    bool updateRotation = true;    ///< The agent turns its object to where it walks.
    bool isStopped = false;        ///< Stands where it is; the goal and path are kept.
    bool avoidance = true;         ///< Steers around other agents.

    /// False when the goal is off the mesh or the agent is not on it (yet): try again later.
    bool SetDestination(const Vec3& goal);
    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }
    void setSpeed(float s);
    bool pathPending() const;
    bool hasPath() const;
    float remainingDistance() const;
    /// Zero while stopped.
    Vec3 desiredVelocity() const;
    Vec3 velocity() const;
    Vec3 destination() const;
    /// On the mesh and in the crowd.
    bool onNavMesh() const { return crowdId_ >= 0; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void describe(ComponentSchema<NavMeshAgent>& s);

private:
    friend class NavSystem;
    NavSystem* system_ = nullptr;
    int crowdId_ = -1;
    bool paramsDirty_ = false;
    bool near_ = true;  // near enough to the player to steer around others
    bool hasGoal_ = false;
    Vec3 goal_{0};
};

}  // namespace tv
