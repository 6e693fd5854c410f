/*
 * Ties a walker's component to its agent in the scene's crowd: enabling registers it with
 * NavSystem, whose later step joins it and fills crowdId_. Until then, and again after a mesh
 * rebuild, the id is -1 and the crowd queries here answer false or zero. The goal is also kept
 * here, so a later join can send it to the crowd again.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <algorithm>

#include "platform/scene/game_object.h"

#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_system.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

void NavMeshAgent::onEnable() {
    system_ = scene().services().get<NavSystem>();
    if (system_) system_->attach(*this);
}

void NavMeshAgent::onDisable() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

// May follow onDisable: system_ is null by then, so nothing is detached twice.
void NavMeshAgent::onDestroy() { onDisable(); }

bool NavMeshAgent::SetDestination(const Vec3& goal) {
    NavCrowd* crowd = system_ ? system_->crowd() : nullptr;
    if (!crowd || crowdId_ < 0) return false;
    if (!crowd->setDestination(crowdId_, goal)) return false;
    // Stored only once the crowd accepts the goal, so a refused call leaves the previous one in
    // place.
    hasGoal_ = true;
    goal_ = goal;
    return true;
}

// The flag makes the next steering step hand the new speed to the crowd; writing the field alone
// does not.
void NavMeshAgent::setSpeed(float s) {
    speed = s;
    paramsDirty_ = true;
}

namespace {
NavCrowd* crowdOf(NavSystem* s, int id) { return s && id >= 0 ? s->crowd() : nullptr; }
}  // namespace

bool NavMeshAgent::pathPending() const {
    NavCrowd* c = crowdOf(system_, crowdId_);
    return c && c->pathPending(crowdId_);
}

bool NavMeshAgent::hasPath() const {
    NavCrowd* c = crowdOf(system_, crowdId_);
    return c && c->hasPath(crowdId_);
}

float NavMeshAgent::remainingDistance() const {
    NavCrowd* c = crowdOf(system_, crowdId_);
    return c ? c->remainingDistance(crowdId_) : 0;
}

Vec3 NavMeshAgent::desiredVelocity() const {
    NavCrowd* c = crowdOf(system_, crowdId_);
    if (!c || isStopped) return Vec3(0);
    Vec3 v = c->desiredVelocity(crowdId_);
    // A body that strayed off the agent's areas (a corner cut, a push) is steered back onto
    // them: the agent stands where the areas allow, the body is drawn to it.
    Vec3 back = c->position(crowdId_) - gameObject().position();
    back.y = 0;
    const float d = glm::length(back);
    // The pull is 4 m/s per metre, capped at 1 m/s from 0.25 m on: 0.1 m off adds 0.4 m/s. The
    // threshold also keeps the division away from zero.
    if (d > 0.02f) v += back * (std::min(d * 4, 1.0f) / d);
    return v;
}

Vec3 NavMeshAgent::velocity() const {
    NavCrowd* c = crowdOf(system_, crowdId_);
    return c && !isStopped ? c->velocity(crowdId_) : Vec3(0);
}

Vec3 NavMeshAgent::destination() const { return goal_; }

void NavMeshAgent::describe(ComponentSchema<NavMeshAgent>& s) {
    s.field("speed", &NavMeshAgent::speed).atLeast(0)
        .field("acceleration", &NavMeshAgent::acceleration).above(0)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance).atLeast(0)
        .field("radius", &NavMeshAgent::radius).above(0)
        .field("height", &NavMeshAgent::height).above(0)
        .field("areaMask", &NavMeshAgent::areaMask)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("isStopped", &NavMeshAgent::isStopped)
        .field("avoidance", &NavMeshAgent::avoidance);
}

TV_REGISTER_COMPONENT(NavMeshAgent)

}  // namespace tv
