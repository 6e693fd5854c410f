// A pedestrian's reactions: to cars hitting it, to cars coming close, its idle actions and
// talking, its death and removal, and a destination the mesh could not give.
#include "city/pedestrian_fixture.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collision.h"
#include "platform/scene/ref.h"

using namespace tv;
using tvtest::PedestrianTest;

namespace {

// Builds the contact by hand, so a test can call the collision handlers directly at an exact speed
// instead of steering a car body into the walker. Fields other than the object, the tag and the
// other body's speed keep their defaults.
Collision carHit(GameObject* car, float speed) {
    Collision c;
    c.gameObject = car;
    c.tag = "Vehicle";
    c.otherSpeed = speed;
    return c;
}

}  // namespace

// Both limits are strict: 2.0 leaves the walker alone and 2.1 knocks it down, 10.0 still only
// knocks it down and 10.1 kills. A new walker is made for each speed, because an earlier
// knock-down would leave it weak and change the outcome.
TEST_F(PedestrianTest, HitsByCarSpeed) {
    struct Case {
        float speed;
        bool knocked, dead;
    };
    const Case cases[] = {{1.5f, false, false}, {2.0f, false, false}, {2.1f, true, false},
                          {10.0f, true, false}, {10.1f, true, true}};
    for (const Case& c : cases) {
        Ref<GameObject> w = walker();
        run(0.5);
        ai(w.get())->onCollisionEnter(carHit(car(), c.speed));
        AICharacterControl* alive = ai(w.get());
        // A lethal hit may already have taken the component away or marked it destroyed, so fear
        // is read only from a living one. Death counts as knocked here, which is why the 10.1 row
        // has both flags set.
        EXPECT_EQ(alive == nullptr || alive->isDestroyed() ? true : alive->fear, c.knocked) << c.speed;
        frame();
        // Death takes away the control component, not the walker: the object must still be there
        // as a body after the frame.
        ASSERT_TRUE(w) << c.speed;
        EXPECT_EQ(ai(w.get()) == nullptr, c.dead) << c.speed;
        scene->destroy(w.get());
        frame();
    }
}

// After a knock-down there is a span in which a slow second hit kills. The cases bracket it:
// closed at 0.3 s, open at 0.5 s and 2.6 s, closed again at 2.8 s. Inside it 1.6 is lethal,
// although on a fresh walker even 2.0 does nothing; outside it the usual limits hold, so 5 knocks
// down again and 1.8 is ignored.
TEST_F(PedestrianTest, SecondHitKillsOnlyInsideTheWeakWindow) {
    struct Case {
        double after;  // seconds after the knock-down
        float speed;
        bool dead, knockedAgain;
    };
    const Case cases[] = {{0.3, 1.8f, false, false}, {0.3, 5, false, true}, {0.5, 1.6f, true, true},
                          {2.6, 1.6f, true, true},   {2.8, 1.8f, false, false}, {2.8, 5, false, true}};
    for (const Case& c : cases) {
        Ref<GameObject> w = walker();
        run(0.5);
        ai(w.get())->onCollisionEnter(carHit(car(), 5));
        run(c.after);
        // A second knock-down shows as a rise of the action timer across the call. No frame runs
        // between the two readings, so the handler alone can have changed it.
        const float timerBefore = ai(w.get())->action_timer;
        ai(w.get())->onCollisionEnter(carHit(car(), c.speed));
        AICharacterControl* a = ai(w.get());
        const bool restarted = a->action_timer > timerBefore + 0.01f;
        frame();
        EXPECT_EQ(ai(w.get()) == nullptr, c.dead) << c.after << " s, " << c.speed;
        // For a killed walker the restart of the timer means nothing, so knockedAgain is not
        // compared in those rows.
        if (!c.dead) {
            EXPECT_EQ(restarted, c.knockedAgain) << c.after << " s, " << c.speed;
        }
        scene->destroy(w.get());
        frame();
    }
}

// The stay handler, unlike the enter handler, ignores even a speed of 8 outside the weak span, at
// 0.3 s and at 2.8 s. Inside it, at 1.0 s, the lethal limit lies between 1.4 and 1.6.
TEST_F(PedestrianTest, CarPressingOnKillsOnlyWhileWeak) {
    struct Case {
        double after;
        float speed;
        bool dead;
    };
    const Case cases[] = {{0.3, 8, false}, {1.0, 1.4f, false}, {1.0, 1.6f, true}, {2.8, 8, false}};
    for (const Case& c : cases) {
        Ref<GameObject> w = walker();
        run(0.5);
        ai(w.get())->onCollisionEnter(carHit(car(), 8));
        run(c.after);
        ai(w.get())->onCollisionStay(carHit(car(), c.speed));
        frame();
        EXPECT_EQ(ai(w.get()) == nullptr, c.dead) << c.after << " s, " << c.speed;
        scene->destroy(w.get());
        frame();
    }
}

TEST_F(PedestrianTest, KnockedDownGetsUpScaredAndRunsWithoutIdleActions) {
    Ref<GameObject> w = walker();
    run(1);
    AICharacterControl* a = ai(w.get());
    a->onCollisionEnter(carHit(car(), 6));
    auto* agent = w->getComponent<NavMeshAgent>();
    // No frame has run since the hit: the handler itself stops the agent, sets the running speed
    // of 5 for later and raises the animator's flag.
    EXPECT_TRUE(agent->isStopped);
    EXPECT_FLOAT_EQ(agent->speed, 5);
    EXPECT_TRUE(w->getComponent<Animator>()->getBool("padenie"));
    // The flag is a short pulse. It must be down again within 0.3 s, by which time the animator
    // has already moved to the knocked-down state; left up, it could start the fall again.
    run(0.3);
    EXPECT_FALSE(w->getComponent<Animator>()->getBool("padenie"));
    EXPECT_EQ(w->getComponent<Animator>()->state, "knocked_down");
    run(2.55);
    // 0.3 + 2.55 = 2.85 s after the hit it still lies there; the next 0.1 s, to 2.95 s, must bring
    // it to its feet.
    EXPECT_TRUE(agent->isStopped);
    run(0.1);
    EXPECT_FALSE(agent->isStopped) << "walks on after three seconds";
    // Every roll would start a drink, a phone, a pick-up or a gesture: none comes.
    dice.ints[{0, 99}] = std::deque<int>(40, 0);
    putCar(w->position() + Vec3(1.5f, 0, 0));
    // The car stands 1.5 m away at first, inside the 2 m at which a scared walker pauses, and 25 s
    // leave ample time for checks and idle rolls.
    run(25);
    EXPECT_TRUE(a->fear);
    EXPECT_FALSE(a->human_action);
    EXPECT_FALSE(w->getComponent<Animator>()->getBool("podbor"));
    // A gesture would have set this pause to about ten seconds, so zero shows that none was made.
    EXPECT_EQ(a->reaction_pause_timer, 0);
}

// The limits are strict and depend on the mood: a calm walker stops for a car nearer than 4 m, a
// scared one only nearer than 2 m. A car at exactly 4.0 or 2.0 m is ignored.
TEST_F(PedestrianTest, CarChecksByDistance) {
    struct Case {
        bool scared;
        float distance;
        bool stops;
    };
    const Case cases[] = {{false, 3.9f, true}, {false, 4.0f, false}, {true, 1.9f, true}, {true, 2.0f, false}};
    for (const Case& c : cases) {
        Ref<GameObject> w = walker();
        AICharacterControl* a = ai(w.get());
        a->talk_mode = false;
        frame();
        if (c.scared) {
            a->onCollisionEnter(carHit(car(), 5));
            // Getting up takes almost 3 s, so after 3.5 s a stopped agent can no longer be a
            // leftover of the knock-down.
            run(3.5);  // up and walking, checks every second now
        }
        auto* agent = w->getComponent<NavMeshAgent>();
        dice.ints[{0, 99}] = {50};  // no gesture
        // Hold the car at the distance through the next check.
        bool stopped = false;
        for (int i = 0; i < 60 * 3; ++i) {
            // Beside it, across the way it walks: its steps until the check only take it further.
            Vec3 v = w->getComponent<Rigidbody>()->velocity();
            v.y = 0;
            // The cross product with the up axis gives a level direction at right angles to the
            // walk: walking along (0, 0, 1) gives (-1, 0, 0). A walker that stands still has no
            // direction to normalise, so the X axis is used instead.
            const Vec3 side = glm::length(v) > 0.01f ? glm::normalize(glm::cross(v, Vec3(0, 1, 0))) : Vec3(1, 0, 0);
            putCar(w->position() + side * c.distance);
            frame();
            if (agent->isStopped) {
                stopped = true;
                if (c.scared) {
                    // Read in the very frame the agent stops, so the timer still shows nearly the
                    // whole pause: about 0.3 s when scared, up to 0.5 s when calm.
                    EXPECT_NEAR(a->action_timer, 0.3f, 0.02f);
                } else {
                    EXPECT_TRUE(a->action_timer > 0.15f && a->action_timer <= 0.5f) << a->action_timer;
                }
                break;
            }
        }
        EXPECT_EQ(stopped, c.stops) << (c.scared ? "scared " : "calm ") << c.distance;
        // The car is shared by the cases. Moved far off, it cannot stop the next walker before its
        // own distance is set.
        putCar({-300, 20.7f, -300});
        scene->destroy(w.get());
        frame();
    }
}

TEST_F(PedestrianTest, GestureAtACarThenTenQuietSeconds) {
    Ref<GameObject> w = walker();
    AICharacterControl* a = ai(w.get());
    auto* anim = w->getComponent<Animator>();
    frame();
    // Several rolls of 95 are queued, so the silence later in the test comes from the pause and
    // not from a low roll. The 1 drawn from 1 to 4 selects the greeting.
    dice.ints[{0, 99}] = {95, 95, 95, 95};
    dice.ints[{1, 4}] = {1};
    bool greeted = false;
    double t = 0;
    // The moment of the walker's check is not fixed, so the car is kept 3 m beside it, inside the
    // calm 4 m limit, until the greeting flag shows or 3 s have passed.
    for (; t < 3 && !greeted; t += 1.0 / 60) {
        putCar(w->position() + Vec3(3, 0, 0));
        frame();
        greeted = anim->getBool("hello_anim01");
    }
    ASSERT_TRUE(greeted);
    EXPECT_EQ(w->getComponent<AudioSource>()->clip, "voice_greet");
    run(0.15);
    EXPECT_FALSE(anim->getBool("hello_anim01"));
    EXPECT_TRUE(a->near_car);
    EXPECT_TRUE(a->action_timer >= 3.3f && a->action_timer <= 5) << a->action_timer;
    EXPECT_NEAR(a->reaction_pause_timer, 10, 0.2f);
    // It stands facing the car.
    putCar(w->position() + Vec3(0, 0, -3));
    // The car has just moved to another side, so the walker has to turn to face it. A dot product
    // above 0.98 allows an error of about 11 degrees.
    run(0.3);
    const Vec3 toCar = glm::normalize(car()->position() - w->position());
    EXPECT_GT(glm::dot(w->forward(), toCar), 0.98f);
    // The next checks, within ten seconds, only pause it.
    for (int i = 0; i < 60 * 6; ++i) {
        putCar(w->position() + Vec3(3, 0, 0));
        frame();
        EXPECT_FALSE(anim->getBool("hello_anim01") || anim->getBool("talk_no_anim") || anim->getBool("angry1_anim") ||
                     anim->getBool("angry2_anim"));
    }
    // The quiet time must still be running here; otherwise the loop above would have proved
    // nothing about it.
    EXPECT_GT(a->reaction_pause_timer, 0);
}

// Measures, frame by frame, how long the agent stands and when the object is in the hand. Drinking
// has a fixed length of 4.9 s with the bottle held from 0.1 to 4.6 s; the phone call lasts 0.1 s
// less than the seconds drawn, so 4 gives 3.9 and 19 gives 18.9.
TEST_F(PedestrianTest, DrinkAndPhoneTimings) {
    struct Case {
        int which;    // 2 drink, 1 phone
        int seconds;  // the phone's draw
        double stopFor, holdFrom, holdTo;
    };
    const Case cases[] = {{2, 0, 4.9, 0.1, 4.6}, {1, 4, 3.9, 0, 3.9}, {1, 19, 18.9, 0, 18.9}};
    for (const Case& c : cases) {
        Ref<GameObject> w = walker();
        AICharacterControl* a = ai(w.get());
        auto* agent = w->getComponent<NavMeshAgent>();
        // The action's roll, then none for the pick-up or the next action.
        dice.ints[{0, 99}] = {10, 99, 99, 99, 99, 99, 99};
        dice.ints[{1, 2}] = {c.which};
        dice.ints[{4, 19}] = {c.seconds};
        // Half a frame short of 6.5 s: the walker is still walking here, and the action begins
        // with the first measured frame, so t = 0 is its start.
        run(6.5 - 1.0 / 120);
        EXPECT_FALSE(agent->isStopped);
        const float dt = 1.0f / 60;
        double stoppedFor = 0, heldFrom = -1, heldTo = -1;
        // The extra second would expose a stop or a held object that lasts too long.
        for (double t = 0; t < c.stopFor + 1; t += dt) {
            frame(dt);
            if (agent->isStopped) stoppedFor += dt;
            const bool held = c.which == 2 ? bool(a->this_my_bootle) : bool(a->this_my_phone);
            if (held && heldFrom < 0) heldFrom = t;
            // Holding is seen at the end of a frame, so the last such frame counts in full: its
            // start plus dt.
            if (held) heldTo = t + dt;
        }
        EXPECT_NEAR(stoppedFor, c.stopFor, 0.05) << c.which << " " << c.seconds;
        EXPECT_NEAR(heldFrom, c.holdFrom, 0.05) << c.which << " " << c.seconds;
        EXPECT_NEAR(heldTo, c.holdTo, 0.05) << c.which << " " << c.seconds;
        scene->destroy(w.get());
        frame();
    }
}

TEST_F(PedestrianTest, TalkingPairSharesOneTimeThenBothWalk) {
    dice.ints[{12, 44}] = {20};
    // The template is a spawner that brings two talkers. A single queued draw of 20 must serve
    // both, as the timers checked below show.
    scene->instantiate(templ(1), Vec3(10, 20, 30), Quat(1, 0, 0, 0));
    frame();
    std::vector<AICharacterControl*> talkers = scene->findComponents<AICharacterControl>();
    ASSERT_EQ(talkers.size(), 2u);
    for (AICharacterControl* t : talkers) {
        EXPECT_TRUE(t->talk_mode);
        EXPECT_NEAR(t->talk_timer, 20, 0.05f);
    }
    EXPECT_EQ(scene->find("Pair"), nullptr) << "the spawner removes itself";
    run(0.5);
    int talking = 0;
    for (AICharacterControl* t : talkers) talking += t->gameObject().getComponent<Animator>()->state == "talk";
    EXPECT_EQ(talking, 2);
    // Together with the first half second this makes 20.1 s, just past the shared time of 20 s.
    run(19.6);
    const Vec3 before = talkers[0]->gameObject().position();
    for (AICharacterControl* t : talkers) {
        EXPECT_FALSE(t->talk_mode);
        EXPECT_FALSE(t->gameObject().getComponent<NavMeshAgent>()->isStopped);
    }
    run(3);
    EXPECT_GT(glm::distance(talkers[0]->gameObject().position(), before), 1.0f) << "walks off";
}

TEST_F(PedestrianTest, DeadBodyGoesLimpCriesAndIsRemovedWithWhatIsInItsHand) {
    Ref<GameObject> w = walker();
    AICharacterControl* a = ai(w.get());
    dice.ints[{0, 99}] = {10};
    dice.ints[{1, 2}] = {2};
    // The idle action starts at about 6.5 s and the bottle is held from 0.1 to 4.6 s after that,
    // so at 7 s it is in the hand.
    run(7);
    // The reference does not keep the bottle alive; it turns false once the object is destroyed,
    // which the last line relies on.
    Ref<GameObject> bottle = a->this_my_bootle;
    ASSERT_TRUE(bottle);
    // Selects which of the death cries is played: a draw of 1 gives death_cry_1.
    dice.ints[{0, 2}] = {1};
    a->onCollisionEnter(carHit(car(), 12));
    frame();
    EXPECT_EQ(ai(w.get()), nullptr);
    EXPECT_EQ(w->getComponent<AudioSource>()->clip, "death_cry_1");
    EXPECT_TRUE(w->getComponent<CapsuleCollider>()->isTrigger);
    EXPECT_FALSE(w->getComponent<Animator>()->enabled());
    EXPECT_EQ(w->getComponent<NavMeshAgent>(), nullptr);
    GameObject* hips = w->findChild("Ragdoll/hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_FALSE(hips->getComponent<Rigidbody>()->isKinematic);
    // The height at the moment of death is the reference: if the bones stayed kinematic or the
    // animator went on posing them, the hips would not drop.
    const float hipsY = hips->position().y;
    run(2);
    EXPECT_LT(hips->position().y, hipsY - 0.3f) << "the body falls";
    // As one: every bone is held to its parent by its joint.
    GameObject* head = w->findChild("Ragdoll/head");
    GameObject* shin = w->findChild("Ragdoll/shin_l");
    ASSERT_TRUE(head && shin);
    EXPECT_TRUE(head->getComponent<CharacterJoint>()->active());
    EXPECT_TRUE(shin->getComponent<CharacterJoint>()->active());
    // The active joints alone would not show a body pulled apart, so the distances from the hips
    // are bounded as well.
    EXPECT_LT(glm::distance(head->position(), hips->position()), 0.75f);
    EXPECT_LT(glm::distance(shin->position(), hips->position()), 0.6f);
    EXPECT_TRUE(bottle) << "the bottle stays in the hand";
    // 2 + 7.9 = 9.9 s after death the body is still there; at 10.1 s it is gone, and the bottle
    // with it.
    run(7.9);
    EXPECT_TRUE(w);
    run(0.2);
    EXPECT_FALSE(w);
    EXPECT_FALSE(bottle);
}

TEST_F(PedestrianTest, DestinationMissIsTriedAgainNextFrame) {
    Ref<GameObject> w = walker();
    AICharacterControl* a = ai(w.get());
    auto* agent = w->getComponent<NavMeshAgent>();
    frame();
    // Its box of the mesh, as if it lay high above the street: every draw misses.
    a->minBoundsPoint = {-40, 200, -40};
    a->maxBoundsPoint = {40, 201, 40};
    // A positive size marks the box as measured, so the false bounds stay in use. The lowest
    // float, set further down, asks for a new measurement.
    a->boundsSize = 100;
    EXPECT_FALSE(a->GetRandomTargetPoint().has_value()) << "a miss is no point at all";
    // Sent to where it already stands, the agent has no earlier destination left, so any speed it
    // wanted later would have to come from a new draw.
    agent->SetDestination(w->position());
    run(1);
    EXPECT_LT(glm::length(agent->desiredVelocity()), 0.1f) << "no destination came of the misses";
    // The box is measured again on the next draw: a later frame finds a point and walks.
    a->boundsSize = std::numeric_limits<float>::lowest();
    run(1);
    EXPECT_GT(a->boundsSize, 0);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(glm::length(agent->desiredVelocity()), 0.1f);
}
