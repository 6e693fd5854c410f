// The walkers' navigation mesh: areas keep walkers off the road but for the crossing, a miss
// is no point, and the cache is used only when it matches and is sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/nav/nav_cache.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_modifier_volume.h"
#include "platform/nav/nav_system.h"
#include "support/engine_fixture.h"

using namespace tv;

namespace {

// A 60 m square of pavement with a road across it and a crossing over the road.
struct Street {
    NavGeometry geometry;
    std::vector<NavAreaVolume> volumes;
    NavBuildSettings settings;
    Street() {
        geometry.addBox(Mat4(1), {0, 19.5f, 0}, {80, 1, 80});
        volumes = {{{0, 20, 0}, {60, 4, 60}, 0, NavArea::Pavement},
                   {{0, 20, 0}, {60, 4, 10}, 0, NavArea::Road},
                   {{10, 20, 0}, {4, 4, 12}, 0, NavArea::Crossing}};
        settings.boundsMin = {-35, 15, -35};
        settings.boundsMax = {35, 25, 35};
        settings.cellSize = 0.3f;
        settings.tileSize = 32;
    }
};

}  // namespace

TEST(NavMesh, WalkersCrossTheRoadOnlyAtTheCrossing) {
    Street s;
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.build(s.geometry, s.volumes, s.settings, error)) << error;
    EXPECT_EQ(mesh.areaAt({-20, 20, 0}), NavArea::Road);
    EXPECT_EQ(mesh.areaAt({10, 20, 0}), NavArea::Crossing);
    EXPECT_EQ(mesh.areaAt({-20, 20, 15}), NavArea::Pavement);
    // From one side to the other, west of the crossing: the way goes by the crossing.
    const std::vector<Vec3> way = mesh.findPath({-20, 20, 15}, {-20, 20, -15}, kNavWalkerMask);
    ASSERT_GE(way.size(), 2u);
    for (size_t i = 1; i < way.size(); ++i) {
        // Any stretch over the road lies within the crossing's strip.
        const Vec3 mid = (way[i - 1] + way[i]) * 0.5f;
        if (std::abs(mid.z) < 5) {
            EXPECT_NEAR(mid.x, 10, 2.1f) << i;
        }
    }
    // The pavement sample misses the road, and misses everything out of reach.
    const std::optional<Vec3> p = mesh.samplePosition({-20, 20, 0}, 3, navMask(NavArea::Pavement));
    EXPECT_FALSE(p.has_value());
    const std::optional<Vec3> q = mesh.samplePosition({-20, 20, 0}, 6, navMask(NavArea::Pavement));
    ASSERT_TRUE(q.has_value());
    EXPECT_GE(std::abs(q->z), 4.9f);
    EXPECT_FALSE(mesh.samplePosition({0, 60, 20}, 5, -1).has_value());
    EXPECT_FALSE(mesh.triangulationVertices().empty());
}

TEST(NavMesh, BuildRefusesAnEmptyBoxAndNoWalkableGround) {
    Street s;
    NavMesh mesh;
    std::string error;
    NavBuildSettings empty = s.settings;
    empty.boundsMax = empty.boundsMin;
    EXPECT_FALSE(mesh.build(s.geometry, s.volumes, empty, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(mesh.build(s.geometry, {}, s.settings, error)) << "no volume marks anything walkable";
    EXPECT_FALSE(mesh.ready());
    EXPECT_FALSE(mesh.samplePosition({0, 20, 20}, 5, -1).has_value());
}

TEST(NavMesh, SerializedTilesReadBackAndDamagedBlobsAreRefused) {
    Street s;
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.build(s.geometry, s.volumes, s.settings, error));
    const std::vector<uint8_t> blob = mesh.serialize();
    NavMesh back;
    ASSERT_TRUE(back.deserialize(blob, error)) << error;
    EXPECT_EQ(back.polygonCount(), mesh.polygonCount());
    EXPECT_EQ(back.areaAt({10, 20, 0}), NavArea::Crossing);
    for (size_t cut : {size_t(3), size_t(40), blob.size() - 1}) {
        NavMesh bad;
        EXPECT_FALSE(bad.deserialize(std::vector<uint8_t>(blob.begin(), blob.begin() + static_cast<long>(cut)), error)) << cut;
    }
}

namespace {

struct NavCacheTest : tvtest::EngineTest {
    std::filesystem::path file;
    NavCacheLocation location;
    void SetUp() override {
        EngineTest::SetUp();
        file = std::filesystem::temp_directory_path() / ("torvik_nav_" + std::to_string(::getpid()) + ".navmesh");
        std::filesystem::remove(file);
        location.file = file;
        engine->provide(&location);
        box("Ground", {0, 19.5f, 0}, {80, 1, 80});
        GameObject* surface = scene->createObject("Navigation");
        auto* s = surface->addComponent<NavMeshSurface>();
        s->center = {0, 20, 0};
        s->size = {70, 10, 70};
        s->cellSize = 0.3f;
        s->tileSize = 32;
        volume = scene->createObject("Pavement", surface);
        volume->setLocalPosition({0, 20, 0});
        volume->addComponent<NavMeshModifierVolume>()->size = {60, 4, 60};
    }
    void TearDown() override {
        std::filesystem::remove(file);
        EngineTest::TearDown();
    }
    std::string load() {
        NavSystem* nav = engine->system<NavSystem>();
        EXPECT_TRUE(nav->rebuild(*scene));
        return nav->source();
    }
    GameObject* volume = nullptr;
};

}  // namespace

TEST_F(NavCacheTest, HitRebuildOnChangeAndDamagedCache) {
    EXPECT_EQ(load(), "built");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(load(), "cache");
    // Other areas: built anew (and cached again).
    volume->getComponent<NavMeshModifierVolume>()->size = {50, 4, 50};
    EXPECT_EQ(load(), "built");
    EXPECT_EQ(load(), "cache");
    // Other geometry: the same.
    box("Kiosk", {5, 21, 5}, {3, 2, 3});
    EXPECT_EQ(load(), "built");
    EXPECT_EQ(load(), "cache");
    // A flipped byte in the tiles, a cut file, and garbage: each is rebuilt, never trusted.
    const auto size = std::filesystem::file_size(file);
    for (int damage = 0; damage < 3; ++damage) {
        if (damage == 0) {
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(size / 2));
            f.put('\x5a');
        } else if (damage == 1) {
            std::filesystem::resize_file(file, size / 3);
        } else {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a mesh";
        }
        EXPECT_EQ(load(), "built") << damage;
        EXPECT_TRUE(tvtest::logMentions(log, "is damaged")) << damage;
        EXPECT_EQ(load(), "cache") << damage;
    }
}
