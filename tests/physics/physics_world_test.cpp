/*
 * Drives a physics world step by step and checks what objects do and what their components hear:
 * falling, pushing, trigger and collision reports, raycasts and bad collider data. A test builds
 * boxes and bodies over a shared ground, advances frames, and counts the reports that a listener
 * component has written down as text. Reports come with the fixed steps of 0.02 s, so expected
 * counts follow from run times. Tests that try several cases in one world destroy their objects
 * and run a frame before the next case, so that nothing left over touches the new objects.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "support/engine_fixture.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/sphere_collider.h"

using namespace tv;

namespace {

/// Writes every trigger and collision report it hears.
struct Listener : Component {
    // An entry is the kind of report and the other object's name, as in "enter:Ball". Counting
    // matches whole entries, so objects that must be told apart need different names.
    std::vector<std::string> events;
    // Starts at a value no speed can have, so a missing collision is not mistaken for one at rest.
    // Each new collision overwrites it and the tag.
    float lastOtherSpeed = -1;
    std::string lastTag;
    void onTriggerEnter(Collider& o) override { events.push_back("enter:" + o.gameObject().name()); }
    void onTriggerStay(Collider& o) override { events.push_back("stay:" + o.gameObject().name()); }
    void onTriggerExit(Collider& o) override { events.push_back("exit:" + o.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override {
        events.push_back("hit:" + c.gameObject->name());
        lastOtherSpeed = c.otherSpeed;
        lastTag = c.tag;
    }
    void onCollisionExit(const Collision& c) override { events.push_back("unhit:" + c.gameObject->name()); }
    size_t count(const std::string& e) const { return size_t(std::count(events.begin(), events.end(), e)); }
};

struct PhysicsWorldTest : tvtest::EngineTest {
    GameObject* ground = nullptr;
    void SetUp() override {
        // The base makes the scene that box() puts the ground into, so it has to run first.
        EngineTest::SetUp();
        // Ground top at height 20, as in the city.
        ground = box("Ground", {0, 19.5f, 0}, {200, 1, 200});
    }
    // Makes a zone without a body, which is static unless it is parented to something that has
    // one. The flag is set before the next step, so the box never acts as a solid one.
    GameObject* trigger(const std::string& name, const Vec3& pos, const Vec3& size) {
        GameObject* o = box(name, pos, size);
        o->getComponent<BoxCollider>()->isTrigger = true;
        return o;
    }
};

TEST_F(PhysicsWorldTest, DynamicBoxFallsAndRestsOnTheGround) {
    GameObject* crate = box("Crate", {0, 25, 0}, {1, 1, 1});
    body(crate, 10);
    run(3);
    // The ground's top is at 20 and the crate is 1 high, so its centre rests at 20.5.
    EXPECT_NEAR(crate->position().y, 20.5f, 0.02f);
    EXPECT_LT(glm::length(crate->getComponent<Rigidbody>()->velocity()), 0.05f);
}

// Flies a ball through a static zone and listens on both sides, since each has to get its own
// reports.
TEST_F(PhysicsWorldTest, TriggerReportsEnterStayEveryStepAndExitToBothSides) {
    GameObject* zone = trigger("Zone", {0, 21, 0}, {2, 2, 2});
    auto* zoneEars = zone->addComponent<Listener>();
    GameObject* ball = scene->createObject("Ball");
    ball->setLocalPosition({-5, 21, 0});
    ball->addComponent<SphereCollider>()->radius = 0.25f;
    auto* rb = body(ball, 1);
    // Without gravity the ball keeps to height 21 and crosses the zone in a straight line at
    // constant speed.
    rb->useGravity = false;
    auto* ballEars = ball->addComponent<Listener>();
    frame();
    rb->setVelocity({5, 0, 0});
    // In 2.5 s the ball goes 12.5 m, from -5 to 7.5. It overlaps the zone between -1.25 and 1.25,
    // so both the enter and the exit fall inside the run.
    run(2.5f);
    EXPECT_EQ(zoneEars->count("enter:Ball"), 1u);
    EXPECT_EQ(zoneEars->count("exit:Ball"), 1u);
    EXPECT_EQ(ballEars->count("enter:Zone"), 1u);
    EXPECT_EQ(ballEars->count("exit:Zone"), 1u);
    // 2.5 m of zone and ball at 5 m/s: about 0.5 s, 25 steps at 0.02 s.
    EXPECT_NEAR(double(zoneEars->count("stay:Ball")), 25.0, 3.0);
    // Static zone and static ground never pair.
    EXPECT_EQ(zoneEars->count("enter:Ground"), 0u);
}

// However a body vanishes while it is inside a zone, the zone must hear one exit and no more
// stays.
TEST_F(PhysicsWorldTest, BodyThatGoesAwayInsideATriggerIsReportedAsLeaving) {
    enum class Way { DestroyObject, DeactivateObject, DisableCollider, DeactivateParent };
    for (Way way : {Way::DestroyObject, Way::DeactivateObject, Way::DisableCollider, Way::DeactivateParent}) {
        SCOPED_TRACE(int(way));
        GameObject* zone = trigger("Zone", {0, 21, 0}, {4, 4, 4});
        auto* ears = zone->addComponent<Listener>();
        GameObject* holder = scene->createObject("Holder");
        // The crate hangs under a holder so that the last case can switch it off from above,
        // without touching the crate itself.
        GameObject* crate = box("Crate", {0, 21, 0}, {1, 1, 1}, holder);
        body(crate, 1)->useGravity = false;
        run(0.1f);
        // Without the enter, an exit count would say nothing about the way the crate went.
        ASSERT_EQ(ears->count("enter:Crate"), 1u);
        switch (way) {
            case Way::DestroyObject: scene->destroy(crate); break;
            case Way::DeactivateObject: crate->setActive(false); break;
            case Way::DisableCollider: crate->getComponent<BoxCollider>()->setEnabled(false); break;
            case Way::DeactivateParent: holder->setActive(false); break;
        }
        run(0.1f);
        EXPECT_EQ(ears->count("exit:Crate"), 1u);
        const size_t stays = ears->count("stay:Crate");
        // Five more steps pass; a pair that was still being tracked would add stays to the number
        // taken before.
        run(0.1f);
        EXPECT_EQ(ears->count("stay:Crate"), stays);
        scene->destroy(zone);
        // The holder takes the crate along if it still exists, so one cleanup serves all four
        // ways.
        scene->destroy(holder);
        frame();
    }
}

// A zone below a body in the hierarchy belongs to that body, so a touch of the zone is reported to
// the zone's listener and to the car's.
TEST_F(PhysicsWorldTest, TriggerRidingOnABodyReportsToTheBodyButNotAboutItself) {
    GameObject* car = box("Car", {0, 21, 0}, {2, 1, 4});
    car->setTag("Vehicle");
    body(car, 1000);
    auto* carEars = car->addComponent<Listener>();
    GameObject* doorZone = trigger("DoorZone", {-1.6f, 0, 0}, {1, 1, 1});
    // With false the local placement is kept, so the position given above becomes an offset: the
    // zone rides 1.6 m to the side of the car's centre.
    doorZone->setParent(car, false);
    auto* zoneEars = doorZone->addComponent<Listener>();
    // The wall spans x from -1.9 to -1.7. That is inside the zone, which reaches from -2.1 to
    // -1.1, but clear of the car's own side at -1, so the car's report can come only through the
    // zone.
    box("Wall", {-1.8f, 21, 0}, {0.2f, 3, 3});
    run(0.5f);
    EXPECT_EQ(zoneEars->count("enter:Wall"), 1u);
    EXPECT_EQ(carEars->count("enter:Wall"), 1u);
    EXPECT_EQ(zoneEars->count("enter:Car"), 0u);
    // The zone rides along with the car.
    EXPECT_NEAR(doorZone->position().x, car->position().x - 1.6f, 1e-4f);
}

TEST_F(PhysicsWorldTest, RemovingBodiesAmongManyLeavesTheOthersTouchingAndDropsTheirRiders) {
    // A row of crates resting on the ground, each touching its neighbours; every other one goes.
    std::vector<GameObject*> crates;
    // Runs parallel to the crates: entry i listens for crate i.
    std::vector<Listener*> ears;
    for (int i = 0; i < 12; ++i) {
        // A spacing of 0.99 for crates 1 m wide makes neighbours overlap by 1 cm, so they touch
        // from the start.
        GameObject* crate = box("Crate" + std::to_string(i), {i * 0.99f, 20.5f, 0}, {1, 1, 1});
        body(crate, 1);
        ears.push_back(crate->addComponent<Listener>());
        crates.push_back(crate);
    }
    // A zone riding on the last crate, touching a wall.
    GameObject* zone = trigger("Zone", {0, 0, 0.9f}, {0.5f, 0.5f, 0.5f});
    // The last crate is at x = 10.89. The zone there reaches z = 1.15 and so into the wall, which
    // begins at z = 1.0, while the crate itself ends at 0.5.
    zone->setParent(crates.back(), false);
    auto* zoneEars = zone->addComponent<Listener>();
    box("Wall", {11 * 0.99f, 21, 1.1f}, {3, 3, 0.2f});
    run(1.0f);
    ASSERT_EQ(zoneEars->count("enter:Wall"), 1u);
    std::vector<size_t> groundHits;
    // Hits and unhits are added up, so a ground contact that broke and was made again would raise
    // the sum even though the crate ends up touching the ground.
    for (Listener* e : ears) groundHits.push_back(e->count("hit:Ground") + e->count("unhit:Ground"));
    for (int i = 1; i < 11; i += 2) scene->destroy(crates[size_t(i)]);
    // The last crate's body goes; its zone stays as static geometry, which a wall never touches.
    scene->destroy(crates.back()->getComponent<Rigidbody>());
    run(0.5f);
    EXPECT_EQ(zoneEars->count("exit:Wall"), 1u);
    // The even crates are the ones left with their bodies. Crate 10 is spared the neighbour check,
    // because crate 11 lost its body but was not destroyed.
    for (int i = 0; i < 11; i += 2) {
        SCOPED_TRACE(i);
        // Each neighbour that went is reported gone once; the ground contact never broke.
        EXPECT_EQ(ears[size_t(i)]->count("hit:Ground") + ears[size_t(i)]->count("unhit:Ground"), groundHits[size_t(i)]);
        if (i + 1 < 11) {
            EXPECT_EQ(ears[size_t(i)]->count("unhit:Crate" + std::to_string(i + 1)), 1u);
        }
        EXPECT_NEAR(crates[size_t(i)]->position().y, 20.5f, 0.05f);
    }
}

// The speed in a report has to be the one from before the impact; the car is nearly stopped by the
// time the wall hears of it.
TEST_F(PhysicsWorldTest, CollisionTellsTheOtherTagAndSpeedBeforeImpact) {
    GameObject* wall = box("Wall", {5, 21, 0}, {1, 3, 3});
    auto* wallEars = wall->addComponent<Listener>();
    GameObject* car = box("Car", {0, 21, 0}, {1, 1, 1});
    car->setTag("Vehicle");
    auto* rb = body(car, 100);
    rb->useGravity = false;
    frame();
    rb->setVelocity({10, 0, 0});
    // The gap between the car's front at 0.5 and the wall's face at 4.5 is 4 m, covered in 0.4 s,
    // so the hit lies well inside the second.
    run(1);
    ASSERT_EQ(wallEars->count("hit:Car"), 1u);
    EXPECT_EQ(wallEars->lastTag, "Vehicle");
    EXPECT_NEAR(wallEars->lastOtherSpeed, 10.0f, 0.5f);
}

/// Static until something runs into it, then a light body of its own (a street prop).
struct LoosensOnTouch : Component {
    float mass = 5;
    void onCollisionEnter(const Collision&) override {
        // The check keeps it to one body: later touches find it there and change nothing.
        if (!gameObject().getComponent<Rigidbody>()) gameObject().addComponent<Rigidbody>()->setMass(mass);
    }
};

// The body is added from inside the collision report, and the same impact must already be settled
// with it. Solved as a hit on a static object, it would have stopped the car before the post could
// give way.
TEST_F(PhysicsWorldTest, StaticObjectThatTakesABodyOnTheFirstTouchIsHitAsALightBodyNotAWall) {
    // A wall stops a 1000 kg car; a 5 kg post that gets its body from the touch costs it only
    // the momentum the post takes, and flies off ahead of it.
    struct Case {
        bool loosens;
        float minSpeedAfter, maxSpeedAfter;
    };
    // If car and post move on together, the car keeps 1000 * 10 / 1005 = 9.95 m/s, which is why
    // the loose case allows 9.9 to 10. The range for the wall leaves room for a small bounce
    // either way.
    for (const Case c : {Case{false, -1, 1.5f}, Case{true, 9.9f, 10.0f}}) {
        SCOPED_TRACE(c.loosens ? "loosens" : "wall");
        GameObject* post = box("Post", {5, 21, 0}, {0.5f, 1, 0.5f});
        if (c.loosens) post->addComponent<LoosensOnTouch>();
        GameObject* car = box("Car", {0, 21, 0}, {2, 1, 1.6f});
        auto* rb = body(car, 1000);
        rb->useGravity = false;
        frame();
        rb->setVelocity({10, 0, 0});
        // The car's front has 3.75 m to go, about 0.38 s, so some 0.2 s are left after the impact
        // for the post to get ahead.
        run(0.6f);
        const float v = rb->velocity().x;
        EXPECT_GT(v, c.minSpeedAfter);
        EXPECT_LT(v, c.maxSpeedAfter);
        if (c.loosens) {
            auto* postBody = post->getComponent<Rigidbody>();
            ASSERT_NE(postBody, nullptr);
            // Half the car and half the post make 1.25 m between centres when they touch, so a
            // post left behind or inside the car would fall short of 1 m.
            EXPECT_GT(post->position().x, car->position().x + 1) << "the post goes ahead of the car";
            EXPECT_GT(postBody->velocity().x, 9.0f);
        }
        scene->destroy(post);
        scene->destroy(car);
        frame();
    }
}

// A position set on the object between frames has to reach the body; otherwise the next step would
// write the old place back over it.
TEST_F(PhysicsWorldTest, MovingAnObjectFromAScriptMovesItsBodyAndKeepsItsVelocity) {
    GameObject* crate = box("Crate", {0, 25, 0}, {1, 1, 1});
    auto* rb = body(crate, 1);
    rb->useGravity = false;
    frame();
    rb->setVelocity({0, 0, 3});
    frame();
    crate->setPosition({50, 30, 50});
    frame();
    EXPECT_NEAR(crate->position().x, 50, 1e-4);
    EXPECT_NEAR(crate->position().y, 30, 1e-4);
    // The crate has already moved on from 50 with its kept speed of 3 m/s, so z is compared by
    // direction and not by value.
    EXPECT_GT(crate->position().z, 50);
    EXPECT_NEAR(rb->velocity().z, 3, 1e-3);
}

// A kinematic body takes its place from the object and is not pushed back, however it meets the
// crate.
TEST_F(PhysicsWorldTest, KinematicBodyFollowsItsObjectAndPushesOthers) {
    GameObject* pusher = box("Pusher", {0, 21, 0}, {1, 2, 4});
    auto* rb = body(pusher, 50);
    rb->setKinematic(true);
    GameObject* crate = box("Crate", {1.2f, 20.5f, 0}, {1, 1, 1});
    body(crate, 1);
    run(0.2f);
    // Sixty moves of 0.02 m bring the pusher to 1.2 and its front face to 1.7. The crate's near
    // face started at 0.7, so it has to be shoved along.
    for (int i = 0; i < 60; ++i) {
        pusher->setPosition(pusher->position() + Vec3(0.02f, 0, 0));
        frame();
    }
    EXPECT_NEAR(pusher->position().x, 1.2f, 1e-4);
    EXPECT_GT(crate->position().x, 1.6f);
}

TEST_F(PhysicsWorldTest, RaycastSkipsTriggersLayersAndTheIgnoredBody) {
    trigger("Zone", {0, 22, 0}, {2, 2, 2});
    GameObject* car = box("Car", {0, 25, 0}, {2, 1, 2});
    // Kinematic keeps the car hanging at height 25, at the top of the stack the ray goes through.
    body(car, 1)->setKinematic(true);
    GameObject* plate = box("Plate", {0, 21, 0}, {2, 0.1f, 2});
    plate->getComponent<BoxCollider>()->layer = 3;
    frame();
    struct Case {
        RaycastQuery query;
        std::string expected;
    };
    // From above the ray meets the car, the zone, the plate and the ground. A query names a layer
    // mask, whether triggers count, and an object to ignore. Each case after the first ignores the
    // car; the zone then shows only when triggers count, and clearing bit 3 removes the plate as
    // well.
    const Case cases[] = {
        {{kAllLayers, false, nullptr}, "Car"},
        {{kAllLayers, false, car}, "Plate"},
        {{kAllLayers, true, car}, "Zone"},
        {{kAllLayers & ~(1u << 3), false, car}, "Ground"},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(physics->raycast({0, 30, 0}, {0, -1, 0}, 50, hit, c.query));
        EXPECT_EQ(hit.gameObject->name(), c.expected);
    }
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 30, 0}, {0, -1, 0}, 50, hit, {kAllLayers, false, car}));
    // The plate is 0.1 thick about height 21, so its top is at 21.05 and the distance is 8.95.
    EXPECT_NEAR(hit.distance, 30 - 21.05f, 1e-3f);
}

TEST_F(PhysicsWorldTest, OverlapThatExistsWhenEitherSideAppearsIsReportedAsAnEnter) {
    // A walker standing still on the ground (asleep by then), and a coin-sized zone that comes
    // into being, is switched on or is jumped into around it: each way reports one enter, and
    // one exit when the walker leaves.
    enum class Way { ZoneCreated, BodyMovedIn, BodyPlacedIn, ZoneEnabled, ZoneActivated, BothAppear };
    for (Way way : {Way::ZoneCreated, Way::BodyMovedIn, Way::BodyPlacedIn, Way::ZoneEnabled, Way::ZoneActivated,
                    Way::BothAppear}) {
        SCOPED_TRACE(int(way));
        const Vec3 spot{10, 20.9f, 10};
        // Returns the zone with its listener, because some cases make it before the wait and one
        // only after it.
        const auto makeZone = [&] {
            GameObject* z = trigger("Zone", spot, {1, 1, 1});
            return std::make_pair(z, z->addComponent<Listener>());
        };
        GameObject* walker = scene->createObject("Walker");
        // In the two cases where the body comes to the zone, the walker starts far off; in the
        // others it stands where the zone is or will be.
        walker->setLocalPosition(way == Way::BodyMovedIn || way == Way::BodyPlacedIn ? Vec3(-10, 20, -10) : Vec3(10, 20, 10));
        auto* capsule = walker->addComponent<CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        auto* rb = body(walker, 70);
        // Keeps the capsule upright, so that it stays standing on its spot through the long wait.
        rb->freezeRotation = true;
        GameObject* zone = nullptr;
        Listener* ears = nullptr;
        if (way == Way::BothAppear) {
            // No frame has run since the walker was made, so both sides enter the world in the
            // same step.
            std::tie(zone, ears) = makeZone();
        } else {
            if (way != Way::ZoneCreated) std::tie(zone, ears) = makeZone();
            // Switched off before any step has run, so the walker's overlap with it has not been
            // seen yet.
            if (way == Way::ZoneEnabled) zone->getComponent<BoxCollider>()->setEnabled(false);
            if (way == Way::ZoneActivated) zone->setActive(false);
            run(4);  // long enough to fall asleep
            // In the case where the zone is still to be made there is no listener to ask.
            if (ears) {
                ASSERT_EQ(ears->count("enter:Walker"), 0u);
            }
            switch (way) {
                case Way::ZoneCreated: std::tie(zone, ears) = makeZone(); break;
                // This way goes through the physics world directly; the next one sets the object's
                // position and leaves it to the world to notice. Both must lead to the same
                // reports.
                case Way::BodyMovedIn: physics->moveBody(*rb, {10, 20, 10}, walker->rotation()); break;
                case Way::BodyPlacedIn: walker->setPosition({10, 20, 10}); break;
                case Way::ZoneEnabled: zone->getComponent<BoxCollider>()->setEnabled(true); break;
                case Way::ZoneActivated: zone->setActive(true); break;
                case Way::BothAppear: break;
            }
        }
        run(0.5f);
        EXPECT_EQ(ears->count("enter:Walker"), 1u);
        // Half a second holds 25 steps. More than 10 stays shows that the contact goes on being
        // reported, even though the walker may have been asleep when it began.
        EXPECT_GT(ears->count("stay:Walker"), 10u);
        EXPECT_EQ(ears->count("exit:Walker"), 0u);
        // Moves the walker out by its object, whichever way the overlap began, so one exit is
        // expected in every case.
        walker->setPosition({-10, 20, -10});
        run(0.2f);
        EXPECT_EQ(ears->count("enter:Walker"), 1u);
        EXPECT_EQ(ears->count("exit:Walker"), 1u);
        scene->destroy(zone);
        scene->destroy(walker);
        frame();
    }
}

/// A pickup that only knows what it is worth once started, as a coin that rolls its kind.
struct Pickup : Component {
    bool rolled = false;
    int taken = 0, unrolled = 0;
    void start() override { rolled = true; }
    // Both branches are plain counters, so the increment goes to the chosen one: an enter heard
    // before start lands in unrolled.
    void onTriggerEnter(Collider&) override { ++(rolled ? taken : unrolled); }
};

/// Makes a pickup zone at its own place when it starts, or at the first fixed step.
struct PickupMaker : Component {
    bool inFixedStep = false;
    // Also tells the fixed step that the zone exists, so that a frame with several steps makes
    // only one.
    Pickup* made = nullptr;
    void make() {
        // Created as a root and not under the maker, so it has to be destroyed separately.
        GameObject* o = scene().createObject("Pickup");
        o->setPosition(gameObject().position());
        auto* zone = o->addComponent<SphereCollider>();
        zone->isTrigger = true;
        zone->radius = 0.9f;
        made = o->addComponent<Pickup>();
    }
    void start() override {
        if (!inFixedStep) make();
    }
    void fixedUpdate() override {
        if (inFixedStep && !made) make();
    }
};

TEST_F(PhysicsWorldTest, AZoneMadeAroundABodyIsStartedBeforeItHearsTheBody) {
    // A long frame holds several steps: a zone made by a start, or by one of those steps, is
    // started before the next step reports what it already holds.
    for (const bool inFixedStep : {false, true}) {
        SCOPED_TRACE(inFixedStep ? "made in a fixed step" : "made in a start");
        GameObject* walker = scene->createObject("Walker");
        walker->setLocalPosition({10, 20, 10});
        walker->addComponent<CapsuleCollider>()->center = {0, 0.9f, 0};
        body(walker, 70)->freezeRotation = true;
        run(1);
        GameObject* maker = scene->createObject("Maker");
        maker->setLocalPosition({10, 20.9f, 10});
        auto* m = maker->addComponent<PickupMaker>();
        // Set after the component is added but before the first frame, which is when start reads
        // it.
        m->inFixedStep = inFixedStep;
        // One frame of 0.1 s holds five steps, so the making, the pickup's start and the first
        // report all happen inside it.
        frame(0.1f);
        ASSERT_NE(m->made, nullptr);
        EXPECT_EQ(m->made->taken, 1);
        EXPECT_EQ(m->made->unrolled, 0);
        scene->destroy(&m->made->gameObject());
        scene->destroy(maker);
        scene->destroy(walker);
        frame();
    }
}

// A size of 0 on one axis makes no usable box. The world has to go on stepping with the body
// present, and the log must name the object so that the bad data can be found.
TEST_F(PhysicsWorldTest, BrokenColliderDataIsLoggedAndSkipped) {
    GameObject* bad = box("Bad", {0, 25, 0}, {0, 1, 1});
    body(bad, 1);
    run(0.1f);
    EXPECT_TRUE(log.contains("BoxCollider on 'Bad': size must be above 0 on every axis"));
}

}  // namespace
