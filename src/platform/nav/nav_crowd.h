#pragma once
// Agents walking the navigation mesh together (DetourCrowd): each has a goal, a corridor of
// polygons towards it and a velocity that steers around the others.
#include <memory>

#include "platform/base/math.h"

namespace tv {

class NavMesh;

struct NavAgentParams {
    float radius = 0.3f;        ///< [m, > 0]
    float height = 1.8f;        ///< [m, > 0]
    float speed = 3.5f;         ///< Top speed. [m/s, >= 0]
    float acceleration = 8;     ///< [m/s², > 0]
    int areaMask = -1;          ///< Areas the agent may walk (bit i: area i).
    /// Steer around other agents; far from the player it is not worth its cost.
    bool avoidance = true;
};

class NavCrowd {
public:
    /// `maxAgents` agents at most on `mesh`, which must outlive the crowd.
    NavCrowd(const NavMesh& mesh, int maxAgents);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool ready() const;
    /// An agent at the point of the mesh nearest to `position`; -1 when the crowd is full or
    /// the point is off the mesh.
    int add(const Vec3& position, const NavAgentParams& params);
    void remove(int id);
    void setParams(int id, const NavAgentParams& params);
    /// False when the goal is off the mesh (the agent keeps its old goal).
    bool setDestination(int id, const Vec3& goal);
    void clearDestination(int id);
    /// Puts the agent where its body is (a character moved it); returns false off the mesh.
    bool place(int id, const Vec3& position);

    Vec3 position(int id) const;
    Vec3 velocity(int id) const;
    /// The velocity the agent steers at: towards the next corner, slowing before the goal.
    Vec3 desiredVelocity(int id) const;
    bool pathPending(int id) const;
    bool hasPath(int id) const;
    /// Along the path's next corners to the goal. [m]
    float remainingDistance(int id) const;
    Vec3 destination(int id) const;

    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tv
