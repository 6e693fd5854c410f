#pragma once
// The scene's navigation: builds (or reads from the cache) the mesh of the scene's
// NavMeshSurface when the scene loads, and steps the crowd of NavMeshAgents once a frame.
#include <filesystem>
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

    /// Builds the mesh for the scene now (tests that make their scene in code).
    bool rebuild(Scene& scene);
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
    void join(NavMeshAgent& agent);
    void ensure();

    Engine& engine_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<Ref<NavMeshAgent>> agents_;
    Scene* scene_ = nullptr;
    bool pending_ = false;
    float owed_ = 0;  // seconds the crowd has not stepped yet
    std::string source_ = "none";
    double loadMs_ = 0;
};

}  // namespace tv
