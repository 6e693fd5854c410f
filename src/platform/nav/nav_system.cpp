#include "platform/nav/nav_system.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/base/log.h"
#include "platform/nav/nav_cache.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_modifier_volume.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

namespace {

// Room for the city's walkers with a margin for those the population manager brings.
constexpr int kMaxAgents = 512;
// The crowd steers 30 times a second: the bodies move every step by the last velocity, and
// walkers turn slowly enough that steering more often changes nothing one can see.
constexpr float kCrowdStep = 1.0f / 30;
// Walkers farther than this from the player steer through each other: nobody sees it, and
// avoidance is most of the crowd's cost. [m]
constexpr float kAvoidanceRange = 60;

bool usable(const Collider& c) {
    return c.isActiveAndEnabled() && !c.isTrigger && !c.attachedRigidbody();
}

bool overlaps(const NavGeometry& g, size_t firstVertex, const Vec3& lo, const Vec3& hi) {
    Vec3 a(1e30f), b(-1e30f);
    for (size_t i = firstVertex; i < g.vertices.size(); ++i) {
        a = glm::min(a, g.vertices[i]);
        b = glm::max(b, g.vertices[i]);
    }
    return a.x <= hi.x && b.x >= lo.x && a.y <= hi.y && b.y >= lo.y && a.z <= hi.z && b.z >= lo.z;
}

void dropFrom(NavGeometry& g, size_t vertices, size_t triangles) {
    g.vertices.resize(vertices);
    g.triangles.resize(triangles);
}

}  // namespace

NavSystem::NavSystem(Engine& engine) : engine_(engine) { engine_.provide(this); }
NavSystem::~NavSystem() = default;

void NavSystem::ensure() {
    if (pending_ && scene_) {
        pending_ = false;
        // In the window a first start builds beside the game, so the first frames are not held
        // up; headless runs build at once and stay the same run for the same seed.
        rebuild(*scene_, !engine_.def().window);
    }
    if (building_.valid() && building_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) finish();
}

const NavMesh* NavSystem::mesh() {
    ensure();
    return mesh_ && mesh_->ready() ? mesh_.get() : nullptr;
}

NavCrowd* NavSystem::crowd() {
    ensure();
    return crowd_ && crowd_->ready() ? crowd_.get() : nullptr;
}

void NavSystem::gather(Scene& scene, const Vec3& lo, const Vec3& hi, NavGeometry& g, std::vector<NavAreaVolume>& volumes) {
    for (BoxCollider* c : scene.findComponents<BoxCollider>()) {
        if (!usable(*c)) continue;
        const size_t v = g.vertices.size(), t = g.triangles.size();
        g.addBox(c->gameObject().localToWorld(), c->center, c->size);
        if (!overlaps(g, v, lo, hi)) dropFrom(g, v, t);
    }
    for (MeshCollider* c : scene.findComponents<MeshCollider>()) {
        if (!usable(*c)) continue;
        const size_t v = g.vertices.size(), t = g.triangles.size();
        const Mat4 m = c->gameObject().localToWorld();
        for (const Vec3& p : c->vertices) g.vertices.push_back(Vec3(m * glm::vec4(p, 1)));
        for (int i : c->triangles) {
            if (i < 0 || static_cast<size_t>(i) >= c->vertices.size()) {
                dropFrom(g, v, t);
                break;
            }
            g.triangles.push_back(static_cast<int>(v) + i);
        }
        if (g.triangles.size() > t && !overlaps(g, v, lo, hi)) dropFrom(g, v, t);
    }
    for (NavMeshModifierVolume* m : scene.findComponents<NavMeshModifierVolume>()) {
        if (m->isActiveAndEnabled()) volumes.push_back(m->volume());
    }
}

// What a build needs once the scene's part is done: it runs on its own, on a worker thread.
struct NavSystem::Build {
    NavGeometry geometry;
    std::vector<NavAreaVolume> volumes;
    NavBuildSettings settings;
    uint64_t key = 0;
    std::filesystem::path cacheFile;
    std::string surfacePath;
    std::chrono::steady_clock::time_point started;
    std::unique_ptr<NavMesh> mesh = std::make_unique<NavMesh>();
    std::string error;
    bool ok = false;
    void run() {
        ok = mesh->build(geometry, volumes, settings, error);
        if (ok && !cacheFile.empty() && !writeNavCache(cacheFile, key, mesh->serialize(), error)) error = "cache: " + error;
    }
};

bool NavSystem::rebuild(Scene& scene, bool wait) {
    scene_ = &scene;
    pending_ = false;
    if (building_.valid()) building_.wait();
    building_ = {};
    build_.reset();
    crowd_.reset();
    mesh_.reset();
    source_ = "none";
    NavMeshSurface* surface = scene.findComponent<NavMeshSurface>();
    if (!surface || !surface->gameObject().activeInHierarchy()) return false;
    auto b = std::make_unique<Build>();
    b->started = std::chrono::steady_clock::now();
    b->settings = surface->settings();
    b->surfacePath = surface->gameObject().path();
    gather(scene, b->settings.boundsMin, b->settings.boundsMax, b->geometry, b->volumes);
    b->key = navBuildKey(b->geometry, b->volumes, b->settings);

    const NavCacheLocation* cache = scene.services().get<NavCacheLocation>();
    if (cache && !cache->file.empty()) {
        b->cacheFile = cache->file;
        std::vector<uint8_t> blob;
        std::string why;
        const NavCacheRead r = readNavCache(cache->file, b->key, blob, why);
        if (r == NavCacheRead::Hit && b->mesh->deserialize(blob, why)) {
            source_ = "cache";
            b->ok = true;
            build_ = std::move(b);
            return finish();
        }
        if (r == NavCacheRead::Damaged || r == NavCacheRead::Hit)
            scene.log().warning("navigation cache " + cache->file.string() + " is damaged (" + why + "); building the mesh");
    }
    source_ = "built";
    build_ = std::move(b);
    if (wait) {
        build_->run();
        return finish();
    }
    // A first start builds beside the game: the walkers stand until the mesh is there.
    building_ = std::async(std::launch::async, [job = build_.get()] { job->run(); });
    return true;
}

bool NavSystem::finish() {
    building_ = {};
    std::unique_ptr<Build> b = std::move(build_);
    if (!b || !scene_) return false;
    if (!b->ok) {
        source_ = "none";
        scene_->log().error("navigation mesh of '" + b->surfacePath + "': " + b->error);
        return false;
    }
    if (!b->error.empty()) scene_->log().warning("navigation " + b->error);
    mesh_ = std::move(b->mesh);
    crowd_ = std::make_unique<NavCrowd>(*mesh_, kMaxAgents);
    for (Ref<NavMeshAgent>& a : agents_) {
        if (a) a->crowdId_ = -1;
    }
    loadMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b->started).count();
    scene_->log().info("navigation mesh: " + std::to_string(mesh_->tileCount()) + " tiles, " +
                       std::to_string(mesh_->polygonCount()) + " polygons, " + source_ + " in " +
                       std::to_string(static_cast<int>(loadMs_)) + " ms");
    return true;
}

bool NavSystem::waitForMesh() {
    ensure();
    if (building_.valid()) {
        building_.wait();
        finish();
    }
    return mesh_ && mesh_->ready();
}

// The scene's objects are built after this: the mesh waits for its first use.
void NavSystem::sceneLoaded(Scene& scene) {
    scene_ = &scene;
    pending_ = true;
}

void NavSystem::sceneUnloading(Scene&) {
    if (building_.valid()) building_.wait();
    building_ = {};
    build_.reset();
    for (Ref<NavMeshAgent>& a : agents_) {
        if (a) a->crowdId_ = -1;
    }
    agents_.clear();
    crowd_.reset();
    mesh_.reset();
    source_ = "none";
    scene_ = nullptr;
    pending_ = false;
}

void NavSystem::attach(NavMeshAgent& agent) {
    for (const Ref<NavMeshAgent>& a : agents_)
        if (a.get() == &agent) return;
    agents_.emplace_back(&agent);
}

void NavSystem::detach(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdId_ >= 0) crowd_->remove(agent.crowdId_);
    agent.crowdId_ = -1;
    std::erase_if(agents_, [&](const Ref<NavMeshAgent>& a) { return !a || a.get() == &agent; });
}

namespace {

NavAgentParams paramsOf(const NavMeshAgent& a, bool near) {
    NavAgentParams p;
    p.radius = a.radius;
    p.height = a.height;
    p.speed = a.speed;
    p.acceleration = a.acceleration;
    p.areaMask = a.areaMask;
    p.avoidance = a.avoidance && near;
    return p;
}

// A character's body walks it; the agent only follows.
bool bodyMoves(const GameObject& o) {
    const Rigidbody* rb = o.getComponent<Rigidbody>();
    return rb && rb->enabled() && !rb->isKinematic;
}

}  // namespace

void NavSystem::join(NavMeshAgent& a) {
    a.near_ = true;
    a.crowdId_ = crowd_->add(a.gameObject().position(), paramsOf(a, a.near_));
    a.paramsDirty_ = false;
    if (a.crowdId_ >= 0 && a.hasGoal_) crowd_->setDestination(a.crowdId_, a.goal_);
}

void NavSystem::step(float dt) {
    if (!crowd()) return;
    std::erase_if(agents_, [](const Ref<NavMeshAgent>& a) { return !a; });
    owed_ += dt;
    const bool steer = owed_ >= kCrowdStep * 0.999f;
    const GameObject* player = steer && scene_ ? scene_->findWithTag("Player") : nullptr;
    for (Ref<NavMeshAgent>& r : agents_) {
        NavMeshAgent& a = *r;
        if (a.crowdId_ < 0) join(a);
        if (a.crowdId_ < 0 || !steer) continue;
        const bool near = !player || glm::distance(player->position(), a.gameObject().position()) < kAvoidanceRange;
        if (a.paramsDirty_ || near != a.near_) {
            a.near_ = near;
            crowd_->setParams(a.crowdId_, paramsOf(a, near));
            a.paramsDirty_ = false;
        }
        // Moved by a script since the last step: the agent starts from there. One its body
        // walks is put where the body is after the step, below.
        if (bodyMoves(a.gameObject())) continue;
        const Vec3 at = a.gameObject().position();
        if (glm::distance(at, crowd_->position(a.crowdId_)) > 0.01f) crowd_->place(a.crowdId_, at);
    }
    if (!steer) return;
    crowd_->update(owed_);
    owed_ = 0;
    for (Ref<NavMeshAgent>& r : agents_) {
        NavMeshAgent& a = *r;
        if (a.crowdId_ < 0) continue;
        GameObject& o = a.gameObject();
        if (a.isStopped || !a.updatePosition || bodyMoves(o)) {
            // Its object stays where it is: the agent goes back to it.
            crowd_->place(a.crowdId_, o.position());
            continue;
        }
        const Vec3 p = crowd_->position(a.crowdId_);
        o.setPosition(p);
        const Vec3 v = crowd_->velocity(a.crowdId_);
        if (a.updateRotation && v.x * v.x + v.z * v.z > 0.01f)
            o.setRotation(glm::angleAxis(std::atan2(v.x, v.z), Vec3(0, 1, 0)));
    }
}

void NavSystem::lateFrame(Scene& scene) { step(scene.clock().deltaTime); }

TV_REGISTER_SYSTEM(NavSystem, false)

}  // namespace tv
