/*
 * Runs routines and delayed calls of a component through whole engine frames, most of them 1/60 s
 * long. The Waiter component holds both what its routines wait for and what they record, so a test
 * changes a condition between frames and then compares the events. The last test uses a second
 * engine to pin down when a requested scene load replaces the running scene.
 */
#include <gtest/gtest.h>

#include "platform/loop/engine.h"
#include "support/engine_services.h"

using namespace tv;

namespace {

struct Flag final : AsyncOperation {
    bool done = false;
    bool isDone() const override { return done; }
};

struct Waiter : Component {
    std::vector<std::string> events;
    bool condition = false;
    std::shared_ptr<Flag> op = std::make_shared<Flag>();
    int ticks = 0;

    Routine untilCondition() {
        // Captures the component and not the value, so a change the test makes later is seen.
        co_await waitUntil([this] { return condition; });
        events.push_back("condition");
    }
    Routine untilOperation() {
        co_await waitFor(op);
        events.push_back("operation");
    }
    Routine everyFrame() {
        for (;;) {
            co_await nextFrame();
            ++ticks;
        }
    }
    Routine stopsItself() {
        co_await wait(0.1);
        events.push_back("before stop");
        // Ends every routine of this component, the calling one included, so the line after the
        // next wait must never run.
        stopAllRoutines();
        co_await wait(0.1);
        events.push_back("after stop");
    }
    Routine throws() {
        co_await wait(0.05);
        throw std::runtime_error("boom");
    }
    void Later() { events.push_back("later"); }
    // Delayed calls made by name find the method through this entry.
    static void describe(ComponentSchema<Waiter>& s) { s.op("Later", &Waiter::Later); }
    using Component::invoke;
    using Component::cancelInvokes;
    using Component::startRoutine;
    using Component::stopRoutine;
};
TV_REGISTER_COMPONENT(Waiter)

struct RoutineTest : ::testing::Test, tvtest::EngineServices {
    std::unique_ptr<Engine> engine = makeEngine();
    Scene* scene = &engine->loadEmptyScene();
    Waiter* w = scene->createObject("w")->addComponent<Waiter>();
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0f / 60);
    }
};

TEST_F(RoutineTest, WaitsForConditionsOperationsAndFrames) {
    w->startRoutine("c", w->untilCondition());
    w->startRoutine("o", w->untilOperation());
    const RoutineId frameId = w->startRoutine("f", w->everyFrame());
    frames(3);
    EXPECT_TRUE(w->events.empty());
    EXPECT_EQ(w->ticks, 3);
    w->op->done = true;
    frames(1);
    EXPECT_EQ(w->events, (std::vector<std::string>{"operation"}));
    w->condition = true;
    frames(1);
    EXPECT_EQ(w->events, (std::vector<std::string>{"operation", "condition"}));
    w->stopRoutine(frameId);
    frames(2);
    // 3 + 1 + 1 frames passed before the stop; the two after it add nothing.
    EXPECT_EQ(w->ticks, 5);
    EXPECT_EQ(scene->routines().countRunning(w), 0u) << "finished routines are gone";
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndAnErrorEndsOnlyThatRoutine) {
    w->startRoutine("s", w->stopsItself());
    w->startRoutine("t", w->throws());
    w->startRoutine("f", w->everyFrame());
    // Half a second covers every wait here. The throwing routine ends after 0.05 s without
    // disturbing the others; at about 0.1 s stopsItself ends itself and the endless "f", which is
    // why none is left.
    frames(30);
    EXPECT_EQ(w->events, (std::vector<std::string>{"before stop"}));
    EXPECT_EQ(scene->routines().countRunning(w), 0u);
    EXPECT_TRUE(log.contains("routine 't' ended by an error: boom"));
}

TEST_F(RoutineTest, DelayedCallsRunByNameAfterTheirTimeAndEndWithTheComponent) {
    w->invoke("Later", 0.5);
    w->invoke("NoSuchOperation", 0.1);
    // 20 frames are about 0.33 s, short of the 0.5 s delay; the 15 below bring it to about 0.58 s.
    frames(20);
    EXPECT_TRUE(w->events.empty());
    frames(15);
    EXPECT_EQ(w->events, (std::vector<std::string>{"later"}));
    EXPECT_TRUE(log.contains("component Waiter has no operation 'NoSuchOperation'"));
    w->invoke("Later", 0.1);
    scene->destroy(w);
    frames(20);
    // Only the component was destroyed, so the object is still found. The check goes through the
    // object because `w` may no longer be used.
    EXPECT_EQ(scene->findAny("w")->components().size(), 0u);
}

TEST_F(RoutineTest, DelayedCallsDueTogetherRunInTheOrderMadeWithoutRemovedOrCancelledOwners) {
    std::vector<std::string> ran;
    Waiter* other = scene->createObject("other")->addComponent<Waiter>();
    Waiter* gone = scene->createObject("gone")->addComponent<Waiter>();
    Waiter* cancelled = scene->createObject("cancelled")->addComponent<Waiter>();
    // Each call keeps its own copy of the text but shares `ran` by reference.
    auto note = [&ran](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    w->invoke(note("w first"), 0.09);
    other->invoke(note("other"), 0.05);  // due sooner, made later: still after "w first"
    gone->invoke(note("gone"), 0.05);
    w->invoke([&] {
        ran.push_back("w cancels");
        cancelled->cancelInvokes();  // already due in this frame: it must not run
        w->invoke(note("made while running"), 0);  // waits for the next frame
    }, 0.09);
    cancelled->invoke(note("cancelled"), 0.09);
    w->invoke(note("w last"), 0.09);
    w->invoke(note("not yet"), 0.5);
    scene->destroy(gone);
    frames(1);  // the removal takes effect at the end of this frame
    EXPECT_TRUE(ran.empty());
    // The clock goes from about 0.017 s to 0.117 s in one step, so the calls set for 0.05 s and
    // 0.09 s all fall due in the same frame and only the order of making them decides.
    engine->frame(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"w first", "other", "w cancels", "w last"}));
    frames(1);
    EXPECT_EQ(ran.back(), "made while running");
    frames(30);
    EXPECT_EQ(ran.back(), "not yet");
    // Four from the long frame, one made while running and one late call; "gone" and "cancelled"
    // never appear.
    EXPECT_EQ(ran.size(), 6u);
}

TEST_F(RoutineTest, ASceneLoadRequestTakesEffectAtTheEndOfTheFrame) {
    EngineDef def;
    // One scene in the list makes 0 the only valid index, so 5 below must fail.
    def.scenes = {std::string(TORVIK_FIXTURES) + "/core/world_state.json"};
    auto other = makeEngine(def);
    Scene* first = &other->loadEmptyScene("first");
    first->createObject("marker");
    other->requestSceneLoad(0);
    EXPECT_EQ(other->scene(), first);
    other->frame(1.0f / 60);
    EXPECT_EQ(other->sceneIndex(), 0);
    // The scenes are told apart by what they contain: the marker was made by hand in the first
    // one, the controller comes from the file.
    EXPECT_EQ(other->scene()->findAny("marker"), nullptr);
    EXPECT_NE(other->scene()->findAny("Game_controller"), nullptr);
    // A bad index leaves the running scene in place and says so.
    other->requestSceneLoad(5);
    other->frame(1.0f / 60);
    EXPECT_NE(other->scene()->findAny("Game_controller"), nullptr);
    EXPECT_TRUE(log.contains("scene load failed: there is no scene with index 5 (the game has 1)"));
}

}  // namespace
