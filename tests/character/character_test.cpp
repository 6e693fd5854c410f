/*
 * Drives a ThirdPersonCharacter over boxes in the engine fixture and checks where it ends up. The
 * ground's top lies at y 20, so each height check is measured from there. SetUp lets the walker
 * settle, then the tests teleport or walk it and read its position.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "platform/character/third_person_character.h"
#include "platform/physics/capsule_collider.h"

using namespace tv;

namespace {

struct CharacterTest : tvtest::EngineTest {
    ThirdPersonCharacter* walker = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        // Centre 19.5 and height 1 put the top at 20.
        box("Ground", {0, 19.5f, 0}, {100, 1, 100});
        GameObject* o = scene->createObject("Walker");
        o->setLocalPosition({0, 20.2f, 0});
        body(o, 70);
        auto* capsule = o->addComponent<CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->friction = 0;
        walker = o->addComponent<ThirdPersonCharacter>();
        run(0.5f);
    }
    void walk(const Vec3& dir, float seconds) {
        // move() is repeated before each frame, 60 for a second, so 2 s gives 120 steps.
        for (int i = 0; i < int(seconds * 60); ++i) {
            walker->move(dir, false, false);
            frame();
        }
    }
};

TEST_F(CharacterTest, WalksAtItsSpeedFacingTheWayItGoes) {
    walk({1, 0, 0}, 2);
    GameObject& o = walker->gameObject();
    EXPECT_NEAR(o.position().x, 2 * walker->walkSpeed, 0.4f);
    EXPECT_NEAR(o.position().y, 20, 0.06f);
    EXPECT_GT(glm::dot(o.forward(), Vec3(1, 0, 0)), 0.99f);
}

TEST_F(CharacterTest, StepsOntoKerbsButNotOntoWalls) {
    struct Case {
        float height;
        bool climbs;
    };
    for (Case c : {Case{0.15f, true}, Case{0.28f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.height);
        // Centred at x 12 and 20 long, the kerb has its near face at x 2; a blocked walker's
        // centre stays short of it, a climbing one passes 2.3.
        GameObject* kerb = box("Kerb", {12, 20 + c.height / 2, 0}, {20, c.height, 10});
        walker->gameObject().setPosition({0, 20.05f, 0});
        run(0.3f);
        walk({1, 0, 0}, 2);
        const Vec3 p = walker->gameObject().position();
        if (c.climbs) {
            EXPECT_GT(p.x, 2.3f);
            EXPECT_NEAR(p.y, 20 + c.height, 0.08f);
        } else {
            EXPECT_LT(p.x, 2.0f);
            EXPECT_NEAR(p.y, 20, 0.08f);
        }
        // The next case builds its own kerb in the same place, so this one has to go first.
        scene->destroy(kerb);
        frame();
    }
}

TEST_F(CharacterTest, FallingFromHeightLandsOnTheGroundNotThroughIt) {
    walker->gameObject().setPosition({0, 60, 0});
    run(4);
    EXPECT_NEAR(walker->gameObject().position().y, 20, 0.06f);
    EXPECT_TRUE(walker->grounded());
}

}  // namespace
