#include "platform/nav/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/nav/nav_mesh_impl.h"

// The library keeps its asserts whatever our build does, but its header only declares the hook
// without NDEBUG.
void dtAssertFailSetCustom(void (*assertFailFunc)(const char* expression, const char* file, int line));

namespace tv {

namespace {

// Debian's DetourCrowd is built with its asserts on, and one of them is stricter than the code
// it guards: a corridor handed a path of exactly its capacity (a long walk across the city)
// fails `npath < m_maxPath` though the copy fits. That one is let through; any other stops the
// game as the library would.
void onDetourAssert(const char* expression, const char* file, int line) {
    if (std::strcmp(expression, "npath < m_maxPath") == 0) return;
    std::fprintf(stderr, "Detour: %s:%d: assertion '%s' failed\n", file, line, expression);
    std::abort();
}

}  // namespace

struct NavCrowd::Impl {
    const NavMesh::Impl& mesh;
    dtCrowd* crowd = nullptr;
    // Query filters by area mask; DetourCrowd keeps a few and an agent names one by index.
    std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> masks{};
    int maskCount = 0;
    explicit Impl(const NavMesh::Impl& m) : mesh(m) {}
    ~Impl() { dtFreeCrowd(crowd); }

    unsigned char filterFor(int mask) {
        for (int i = 0; i < maskCount; ++i)
            if (masks[i] == mask) return static_cast<unsigned char>(i);
        if (maskCount == DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;
        masks[maskCount] = mask;
        *crowd->getEditableFilter(maskCount) = NavMesh::Impl::filter(mask);
        return static_cast<unsigned char>(maskCount++);
    }
    dtCrowdAgentParams toDetour(const NavAgentParams& p) {
        dtCrowdAgentParams d{};
        d.radius = p.radius;
        d.height = p.height;
        d.maxAcceleration = p.acceleration;
        d.maxSpeed = p.speed;
        d.collisionQueryRange = p.radius * 12;
        d.pathOptimizationRange = p.radius * 30;
        d.separationWeight = 1;
        d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
        if (p.avoidance) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        d.obstacleAvoidanceType = 0;
        d.queryFilterType = filterFor(p.areaMask);
        return d;
    }
    const dtCrowdAgent* agent(int id) const {
        const dtCrowdAgent* a = crowd && id >= 0 && id < crowd->getAgentCount() ? crowd->getAgent(id) : nullptr;
        return a && a->active ? a : nullptr;
    }
    dtCrowdAgent* editable(int id) { return const_cast<dtCrowdAgent*>(agent(id)); }
    /// The nearest point of the agent's areas within `reach` metres across (2 up and down).
    bool nearest(const Vec3& p, int filter, dtPolyRef& ref, float* out, float reach = 1) const {
        const float ext[3] = {reach, 2, reach};
        ref = 0;
        return dtStatusSucceed(mesh.query->findNearestPoly(&p.x, ext, crowd->getFilter(filter), &ref, out)) && ref;
    }
};

NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents) : impl_(std::make_unique<Impl>(*mesh.impl_)) {
    if (!mesh.ready()) return;
    dtAssertFailSetCustom(&onDetourAssert);
    impl_->crowd = dtAllocCrowd();
    if (!impl_->crowd || !impl_->crowd->init(maxAgents, 1.0f, mesh.impl_->nav)) {
        dtFreeCrowd(impl_->crowd);
        impl_->crowd = nullptr;
        return;
    }
    // Cheap avoidance: a crowd of walkers on pavements needs little look-ahead.
    dtObstacleAvoidanceParams oa = *impl_->crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 1;
    impl_->crowd->setObstacleAvoidanceParams(0, &oa);
}

NavCrowd::~NavCrowd() = default;

bool NavCrowd::ready() const { return impl_->crowd != nullptr; }

int NavCrowd::add(const Vec3& position, const NavAgentParams& params) {
    if (!ready()) return -1;
    const dtCrowdAgentParams d = impl_->toDetour(params);
    dtPolyRef ref;
    float p[3];
    // Set down a little off its areas (on the kerb, beside a bin), the agent starts on the
    // nearest of them and draws its body there.
    if (!impl_->nearest(position, d.queryFilterType, ref, p, 4)) return -1;
    return impl_->crowd->addAgent(p, &d);
}

void NavCrowd::remove(int id) {
    if (impl_->agent(id)) impl_->crowd->removeAgent(id);
}

void NavCrowd::setParams(int id, const NavAgentParams& params) {
    if (!impl_->agent(id)) return;
    const dtCrowdAgentParams d = impl_->toDetour(params);
    impl_->crowd->updateAgentParameters(id, &d);
}

bool NavCrowd::setDestination(int id, const Vec3& goal) {
    const dtCrowdAgent* a = impl_->agent(id);
    if (!a || !std::isfinite(goal.x) || !std::isfinite(goal.y) || !std::isfinite(goal.z)) return false;
    dtPolyRef ref;
    float p[3];
    if (!impl_->nearest(goal, a->params.queryFilterType, ref, p)) return false;
    return impl_->crowd->requestMoveTarget(id, ref, p);
}

void NavCrowd::clearDestination(int id) {
    if (impl_->agent(id)) impl_->crowd->resetMoveTarget(id);
}

bool NavCrowd::place(int id, const Vec3& position) {
    dtCrowdAgent* a = impl_->editable(id);
    if (!a) return false;
    const dtQueryFilter* f = impl_->crowd->getFilter(a->params.queryFilterType);
    if (a->corridor.getPathCount() > 0 && a->corridor.getFirstPoly()) {
        // Slide the corridor along the surface to the body: cheap, and the path is kept.
        a->corridor.movePosition(&position.x, impl_->mesh.query, f);
        dtVcopy(a->npos, a->corridor.getPos());
        if (dtVdist2DSqr(a->npos, &position.x) < 1.0f) return true;
    }
    // Lost (pushed off, teleported): start again from the nearest polygon.
    dtPolyRef ref;
    float p[3];
    if (!impl_->nearest(position, a->params.queryFilterType, ref, p)) return false;
    a->corridor.reset(ref, p);
    dtVcopy(a->npos, p);
    a->boundary.reset();
    a->topologyOptTime = 0;
    a->ncorners = 0;
    if (a->targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float target[3] = {a->targetPos[0], a->targetPos[1], a->targetPos[2]};
        impl_->crowd->requestMoveTarget(id, a->targetRef, target);
    }
    return true;
}

Vec3 NavCrowd::position(int id) const {
    const dtCrowdAgent* a = impl_->agent(id);
    return a ? Vec3(a->npos[0], a->npos[1], a->npos[2]) : Vec3(0);
}

Vec3 NavCrowd::velocity(int id) const {
    const dtCrowdAgent* a = impl_->agent(id);
    return a ? Vec3(a->vel[0], a->vel[1], a->vel[2]) : Vec3(0);
}

Vec3 NavCrowd::desiredVelocity(int id) const {
    const dtCrowdAgent* a = impl_->agent(id);
    return a ? Vec3(a->nvel[0], a->nvel[1], a->nvel[2]) : Vec3(0);
}

bool NavCrowd::pathPending(int id) const {
    const dtCrowdAgent* a = impl_->agent(id);
    if (!a) return false;
    // Once the crowd has stepped after a request the agent walks a first, short corridor while
    // the whole way is found in slices; only a request it has not looked at yet is pending.
    return a->targetState == DT_CROWDAGENT_TARGET_REQUESTING;
}

bool NavCrowd::hasPath(int id) const {
    const dtCrowdAgent* a = impl_->agent(id);
    return a && a->targetState >= DT_CROWDAGENT_TARGET_VALID && a->targetState != DT_CROWDAGENT_TARGET_FAILED;
}

float NavCrowd::remainingDistance(int id) const {
    const dtCrowdAgent* a = impl_->agent(id);
    if (!a || a->targetState == DT_CROWDAGENT_TARGET_NONE || a->targetState == DT_CROWDAGENT_TARGET_FAILED) return 0;
    float d = 0;
    const float* from = a->npos;
    for (int i = 0; i < a->ncorners; ++i) {
        d += dtVdist(from, &a->cornerVerts[i * 3]);
        from = &a->cornerVerts[i * 3];
    }
    // Beyond the corners the crowd looks at, at least the straight line to the goal remains.
    const bool ends = a->ncorners > 0 && (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!ends) d += dtVdist(from, a->targetPos);
    return d;
}

Vec3 NavCrowd::destination(int id) const {
    const dtCrowdAgent* a = impl_->agent(id);
    return a ? Vec3(a->targetPos[0], a->targetPos[1], a->targetPos[2]) : Vec3(0);
}

void NavCrowd::update(float dt) {
    if (ready() && dt > 0) impl_->crowd->update(dt, nullptr);
}

}  // namespace tv
