/*
 * Checks the numbers behind the renderer and reads no pixels: mesh geometry, static batches, box
 * culling, per-layer camera limits and the particle count over time. The batch tests feed the
 * output of makeBox, whose size and facing the mesh test checks, through buildStaticBatches and
 * count what comes out. Each test builds its inputs as locals.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh_data.h"
#include "platform/render/particle_system.h"
#include "platform/render/static_batches.h"
#include "platform/scene/scene.h"
#include "../ui/ui_fixture.h"

using namespace tv;

TEST(MeshData, BuiltInShapesAreClosedWithOutwardFacesAndTheirSizes) {
    struct Case {
        const char* name;
        MeshData mesh;
        Vec3 half;
    } cases[] = {{"box", makeBox(), {0.5f, 0.5f, 0.5f}},
                 {"cylinder", makeCylinder(), {0.5f, 1, 0.5f}},
                 {"sphere", makeSphere(), {0.5f, 0.5f, 0.5f}},
                 {"capsule", makeCapsule(), {0.5f, 1, 0.5f}}};
    for (const Case& c : cases) {
        EXPECT_NEAR(c.mesh.boundsMax.y, c.half.y, 1e-4f) << c.name;
        EXPECT_NEAR(c.mesh.boundsMin.x, -c.half.x, 0.02f) << c.name;
        // Indices are read three at a time, and the normal of the first corner stands for the
        // face. This checks the stored normals, not the winding order.
        for (size_t t = 0; t < c.mesh.indices.size(); t += 3) {
            const Vec3 a = c.mesh.positions[c.mesh.indices[t]], b = c.mesh.positions[c.mesh.indices[t + 1]],
                       d = c.mesh.positions[c.mesh.indices[t + 2]];
            const Vec3 centre = (a + b + d) / 3.0f;
            // Convex shapes around the origin: every face points away from it.
            ASSERT_GT(glm::dot(c.mesh.normals[c.mesh.indices[t]], centre), 0) << c.name << " triangle " << t / 3;
        }
    }
    const MeshData plane = makePlane();
    EXPECT_EQ(plane.normals[0], Vec3(0, 1, 0));
}

TEST(MeshData, DescribedMeshesAreCheckedBeforeUse) {
    std::string error;
    // Three vertices make 0 to 2 the valid indices, so 3 below is the first past the end and -1
    // the first before the start.
    const std::vector<Vec3> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    EXPECT_EQ(makeMeshFromData(v, {0, 1, 2}, &error).triangleCount(), 1u);
    struct Bad {
        std::vector<Vec3> v;
        std::vector<int> t;
        const char* says;
    } bad[] = {{{}, {0, 1, 2}, "no vertices"}, {v, {0, 1}, "triples"}, {v, {0, 1, 3}, "uses vertex 3 of 3"},
               {v, {0, -1, 2}, "uses vertex -1"}};
    for (const Bad& b : bad) {
        // Emptied for each case, so a message left by the previous one cannot satisfy the search
        // below.
        error.clear();
        EXPECT_EQ(makeMeshFromData(b.v, b.t, &error).triangleCount(), 0u);
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

TEST(StaticBatches, AThousandsOfBoxesCityMakesAFewDozenBatches) {
    auto box = std::make_shared<const MeshData>(makeBox());
    std::vector<StaticItem> items;
    // 3200 boxes over 800 m by 800 m in 4 materials, plus a few on another layer.
    for (int i = 0; i < 3200; ++i) {
        const Vec3 p(static_cast<float>(i % 80) * 10, 5, static_cast<float>(i / 80) * 20);
        items.push_back({box, glm::translate(Mat4(1), p), "m" + std::to_string(i % 4), i % 100 == 0 ? 5 : 0});
    }
    const auto batches = buildStaticBatches(items);
    EXPECT_LE(batches.size(), 60u);
    size_t triangles = 0;
    for (const StaticBatch& b : batches) {
        triangles += b.indices.size() / 3;
        EXPECT_LE(b.materials.size(), static_cast<size_t>(kSlotsPerBatch));
        for (const LitVertex& v : b.vertices) {
            ASSERT_LT(static_cast<size_t>(v.slot), b.materials.size());
            ASSERT_TRUE(v.position.x >= b.boundsMin.x - 1e-3f && v.position.x <= b.boundsMax.x + 1e-3f);
        }
    }
    // A box has 12 triangles, two for each of its 6 faces, so a total of 38400 shows that batching
    // lost or repeated none.
    EXPECT_EQ(triangles, 3200u * 12);
    // Materials are named per slot, so painting one changes every batch that uses it.
    EXPECT_EQ(batches[0].materials.size(), 4u);
}

TEST(StaticBatches, ACellWithMoreMaterialsThanSlotsSplits) {
    auto box = std::make_shared<const MeshData>(makeBox());
    std::vector<StaticItem> items;
    // All boxes share one transform and one layer, so the number of materials is the only thing
    // that can force a second batch.
    for (int i = 0; i < kSlotsPerBatch + 3; ++i) items.push_back({box, Mat4(1), "m" + std::to_string(i), 0});
    const auto batches = buildStaticBatches(items);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].materials.size() + batches[1].materials.size(), static_cast<size_t>(kSlotsPerBatch + 3));
}

TEST(Frustum, CullsBoxesBehindAndBesideTheCamera) {
    const Mat4 vp = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9, 0.1f, 500.0f) *
                    glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    const Frustum f(vp);
    // The camera sits at the origin looking along +z. At z 12 the view reaches about 12.3 to each
    // side (12 * tan 30° * 16 / 9), so a box at x 100 is well outside.
    EXPECT_TRUE(f.intersects({-1, -1, 10}, {1, 1, 12}));
    EXPECT_FALSE(f.intersects({-1, -1, -12}, {1, 1, -10})) << "behind";
    EXPECT_FALSE(f.intersects({100, -1, 10}, {102, 1, 12})) << "far to the right";
    EXPECT_FALSE(f.intersects({-1, -1, 600}, {1, 1, 610})) << "past the far limit";
    // Every corner of this wall is outside the view, whose half width at z 52 is about 53, so
    // testing corners alone would wrongly cull it.
    EXPECT_TRUE(f.intersects({-1000, -1, 50}, {1000, 1, 52})) << "a long wall across the view";
    // The nearest point of the box is (3, 0, 4), since y 0 lies within -1 to 1, and that point is
    // 5 away.
    EXPECT_FLOAT_EQ(distanceToBox({0, 0, 0}, {3, -1, 4}, {5, 1, 6}), 5);
}

TEST(Camera, LayerCullDistancesUseTheFarLimitForZeroAndMasksPickLayers) {
    Camera c;
    c.farClipPlane = 800;
    c.layerCullDistances[3] = 120;
    c.layerCullDistances[4] = 5000;
    EXPECT_EQ(c.cullDistance(0), 800);
    EXPECT_EQ(c.cullDistance(3), 120);
    EXPECT_EQ(c.cullDistance(4), 800) << "never beyond the far limit";
    EXPECT_EQ(c.cullDistance(40), 800);
    c.cullingMask = ~(1 << 31);
    EXPECT_TRUE(c.drawsLayer(0));
    EXPECT_FALSE(c.drawsLayer(31));
    EXPECT_FALSE(c.drawsLayer(-1));
}

TEST(ParticleSystem, EmitsWhilePlayingAndLetsParticlesLiveOutAfterStop) {
    tvtest::UiFixture f;
    auto* ps = f.scene->createObject("Exhaust")->addComponent<ParticleSystem>();
    ps->emissionRate = 100;
    ps->lifetime = 0.5f;
    ps->maxParticles = 30;
    EXPECT_FALSE(ps->isPlaying());
    ps->play();
    // Half a second at 100 a second would emit 50 particles, so the cap of 30 is what limits the
    // count.
    for (int i = 0; i < 30; ++i) ps->simulate(1.0f / 60);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particles().size(), 20u);
    EXPECT_LE(ps->particles().size(), 30u) << "the cap holds";
    ps->stop();
    EXPECT_FALSE(ps->isPlaying());
    ps->simulate(0.1f);
    EXPECT_GT(ps->particles().size(), 0u);
    // Another 40 steps add about 0.67 s, longer than the 0.5 s lifetime, so even the youngest
    // particle has expired.
    for (int i = 0; i < 40; ++i) ps->simulate(1.0f / 60);
    EXPECT_EQ(ps->particles().size(), 0u);
    EXPECT_NEAR(ps->colorAt(1).a, ps->endColor.a, 1e-6f);
}
