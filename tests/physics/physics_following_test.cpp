// What the physics world follows without looking at every object each step: a ragdoll's
// kinematic bones whose colliders are off stay out of the world until they are needed, and
// static geometry is moved only when a script moves it or something above it.
#include <gtest/gtest.h>

#include <functional>

#include "support/engine_fixture.h"

using namespace tv;

namespace {

struct PhysicsFollowingTest : tvtest::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        box("Ground", {0, 19.5f, 0}, {200, 1, 200});
    }
    /// A body of one upright bone: a dynamic capsule-like box with a kinematic bone above it
    /// whose collider is off, as a living pedestrian's ragdoll is.
    GameObject* bone(GameObject* parent, const Vec3& local) {
        GameObject* b = box("Bone", local, {0.4f, 0.4f, 0.4f}, parent);
        b->getComponent<BoxCollider>()->setEnabled(false);
        body(b, 5)->setKinematic(true);
        return b;
    }
    bool hits(const Vec3& from, const std::string& name) {
        RaycastHit hit;
        return physics->raycast(from, {0, -1, 0}, 20, hit) && hit.gameObject->name() == name;
    }
};

TEST_F(PhysicsFollowingTest, RagdollBoneWithItsColliderOffTouchesNothingAndFallsOnceActivated) {
    GameObject* walker = scene->createObject("Walker");
    walker->setLocalPosition({0, 22, 0});
    GameObject* b = bone(walker, {0, 0, 0});
    GameObject* crate = box("Crate", {0, 20.5f, 0}, {1, 1, 1});
    body(crate, 1);
    run(0.5f);
    // Walk the bone through the crate: it is not there for anything.
    for (int i = 0; i < 30; ++i) {
        walker->setLocalPosition({0, 20.6f, -1.5f + 0.1f * float(i)});
        frame();
    }
    EXPECT_NEAR(crate->position().z, 0, 1e-3f);
    EXPECT_FALSE(hits({0, 25, 1.5f}, "Bone"));

    // The pedestrian falls: collider on, dynamic. The body starts where the bone is now.
    walker->setLocalPosition({3, 23, 3});
    frame();
    b->getComponent<BoxCollider>()->setEnabled(true);
    b->getComponent<Rigidbody>()->setKinematic(false);
    frame();
    EXPECT_NEAR(b->position().x, 3, 1e-3f);
    EXPECT_LT(b->position().y, 23);
    run(2);
    EXPECT_NEAR(b->position().y, 20.2f, 0.03f);
    EXPECT_NEAR(b->position().x, 3, 0.05f);
    EXPECT_TRUE(hits({3, 25, 3}, "Bone"));
}

TEST_F(PhysicsFollowingTest, KinematicBoneWhoseColliderComesOnPushesFromWhereItsObjectIs) {
    GameObject* walker = scene->createObject("Walker");
    walker->setLocalPosition({-10, 21, 0});
    GameObject* b = bone(walker, {0, 0, 0});
    GameObject* crate = box("Crate", {1.2f, 20.5f, 0}, {1, 1, 1});
    body(crate, 1);
    run(0.3f);
    // Moved while out of the world, then switched on right beside the crate.
    walker->setLocalPosition({0.4f, 20.8f, 0});
    b->getComponent<BoxCollider>()->setEnabled(true);
    // Queries see it there at once, before the next step.
    EXPECT_TRUE(hits({0.4f, 25, 0}, "Bone"));
    EXPECT_FALSE(hits({-10, 25, 0}, "Bone"));
    frame();
    for (int i = 0; i < 40; ++i) {
        walker->setLocalPosition(walker->localPosition() + Vec3(0.03f, 0, 0));
        frame();
    }
    EXPECT_GT(crate->position().x, 1.5f);
    EXPECT_TRUE(hits({b->position().x, 25, 0}, "Bone"));
}

TEST_F(PhysicsFollowingTest, StaticGeometryFollowsScriptedMovesOfItsObjectAndItsAncestors) {
    GameObject* yard = scene->createObject("Yard");
    GameObject* shelf = box("Shelf", {0, 22, 0}, {2, 0.2f, 2}, yard);
    frame();
    ASSERT_TRUE(hits({0, 25, 0}, "Shelf"));

    struct Move {
        const char* what;
        std::function<void()> move;
        Vec3 expected;  // the shelf's world place afterwards
    };
    GameObject* crane = scene->createObject("Crane");
    crane->setLocalPosition({30, 0, 0});
    const Move moves[] = {
        {"the object itself", [&] { shelf->setLocalPosition({10, 22, 0}); }, {10, 22, 0}},
        {"its parent", [&] { yard->setLocalPosition({0, 0, 10}); }, {10, 22, 10}},
        {"a turn of its parent", [&] { yard->setLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0))); },
         {0, 22, 0}},
        {"a new parent", [&] { shelf->setParent(crane); }, {0, 22, 0}},
        {"the new parent", [&] { crane->setLocalPosition({40, 0, 0}); }, {10, 22, 0}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.move();
        frame();
        EXPECT_NEAR(glm::length(shelf->position() - m.expected), 0, 1e-3f);
        EXPECT_TRUE(hits(m.expected + Vec3(0, 3, 0), "Shelf"));
    }
    // The old parent no longer moves it; a crate dropped on it rests there.
    yard->setLocalPosition({100, 0, 100});
    GameObject* crate = box("Crate", {10, 25, 0}, {1, 1, 1});
    body(crate, 1);
    run(2);
    EXPECT_NEAR(crate->position().y, 22.6f, 0.03f);
}

TEST_F(PhysicsFollowingTest, StaticColliderRemovedAfterAMoveInTheSameFrameLeavesNothingBehind) {
    GameObject* yard = scene->createObject("Yard");
    GameObject* shelf = box("Shelf", {0, 22, 0}, {2, 0.2f, 2}, yard);
    box("Post", {5, 22, 0}, {1, 1, 1}, yard);
    frame();
    yard->setLocalPosition({1, 0, 0});
    scene->destroy(shelf);
    frame();
    yard->setLocalPosition({2, 0, 0});
    scene->destroy(yard);
    frame();
    frame();
    EXPECT_FALSE(hits({2, 25, 0}, "Shelf"));
    EXPECT_FALSE(hits({7, 25, 0}, "Post"));
    EXPECT_TRUE(hits({0, 25, 0}, "Ground"));
}

}  // namespace
