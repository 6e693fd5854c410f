#pragma once
// The scene's navigation: reads from the cache, or builds, the mesh of the scene's
// NavMeshSurface when the scene loads, and steps the crowd of NavMeshAgents once a frame. In
// the window a build (a first start) runs on a worker thread; until it is done there is no
// mesh, and the walkers stand and ask again.
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/scene/ref.h"

namespace tv {

class NavCrowd;
class NavMesh;
class NavMeshAgent;
struct NavGeometry;
struct NavAreaVolume;

/// Where the mesh's cache lives (beside the save); without it every load builds.
struct NavCacheLocation {
    std::filesystem::path file;
};

class NavSystem : public EngineSystem {
public:
    explicit NavSystem(Engine& engine);
    ~NavSystem() override;

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void lateFrame(Scene& scene) override;

    /// Makes the mesh for the scene: read from the cache, or built now (`wait`) or on a worker
    /// thread, to be taken up by a later frame.
    bool rebuild(Scene& scene, bool wait = true);
    /// Waits for a build under way; true once the scene has its mesh.
    bool waitForMesh();
    /// The loaded scene's mesh, built (or read) on first use once the scene's objects exist;
    /// null when the scene has no surface or nothing walkable.
    const NavMesh* mesh();
    NavCrowd* crowd();
    /// How the last mesh came: "built", "cache" or "none", and in how many milliseconds.
    const std::string& source() const { return source_; }
    double loadMilliseconds() const { return loadMs_; }

    void attach(NavMeshAgent& agent);
    void detach(NavMeshAgent& agent);
    /// Steps the crowd by dt: agents join, follow their bodies, walk, and move their objects.
    void step(float dt);

    /// The scene's static colliders (no body above them) inside the box, and its area volumes.
    static void gather(Scene& scene, const Vec3& boundsMin, const Vec3& boundsMax, NavGeometry& geometry,
                       std::vector<NavAreaVolume>& volumes);

private:
    struct Build;
    void join(NavMeshAgent& agent);
    void ensure();
    bool finish();

    Engine& engine_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<Ref<NavMeshAgent>> agents_;
    Scene* scene_ = nullptr;
    std::unique_ptr<Build> build_;
    std::future<void> building_;
    bool pending_ = false;
    float owed_ = 0;  // seconds the crowd has not stepped yet
    std::string source_ = "none";
    double loadMs_ = 0;
};

}  // namespace tv
