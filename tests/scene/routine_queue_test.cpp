// The routine scheduler with its timer queue, driven with exact clock values: routines whose
// waits are over resume in the order they were started, whatever their wake times, and a routine
// asleep in the queue can be stopped without waiting for its time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/routine.h"

using namespace tv;

namespace {

using Events = std::vector<std::string>;

Routine sleeps(Events& log, std::string name, double seconds, int times) {
    for (int i = 0; i < times; ++i) {
        co_await wait(seconds);
        log.push_back(name);
    }
}

Routine everyFrame(Events& log, std::string name) {
    for (;;) {
        co_await nextFrame();
        log.push_back(name);
    }
}

struct Gone {
    bool* flag;
    ~Gone() { *flag = true; }
};

Routine sleepsWithMark(bool& freed) {
    Gone mark{&freed};
    co_await wait(100);
}

}  // namespace

TEST(RoutineQueue, DueRoutinesResumeInStartOrderWhateverTheirWakeTimes) {
    RoutineScheduler s;
    Events log;
    s.setClock(0, 0);
    s.start(nullptr, "A", sleeps(log, "A", 1.0, 1));  // wakes at 1.0
    s.start(nullptr, "P", everyFrame(log, "P"));      // looked at every frame
    s.start(nullptr, "B", sleeps(log, "B", 0.5, 2));  // wakes at 0.5, then at 1.0
    s.resumeDue(0.5, 1);
    EXPECT_EQ(log, (Events{"P", "B"}));
    s.start(nullptr, "C", sleeps(log, "C", 0.5, 1));   // wakes at 1.0, like A and B
    s.start(nullptr, "E", sleeps(log, "E", 0.25, 1));  // wakes first, at 0.75, but started last
    log.clear();
    s.resumeDue(1.0, 2);
    EXPECT_EQ(log, (Events{"A", "P", "B", "C", "E"}));
    log.clear();
    s.resumeDue(2.0, 3);
    EXPECT_EQ(log, (Events{"P"})) << "each timer routine ended after its last wait";
}

TEST(RoutineQueue, EqualWakeTimesKeepStartOrderAcrossManyRoutines) {
    RoutineScheduler s;
    Events log;
    // Started at different times with waits that all end at 20 s exactly, among others that end
    // later; the queue's own order must not show.
    for (int i = 0; i < 40; ++i) {
        const double now = i * 0.25;
        s.setClock(now, i);
        s.start(nullptr, "r", sleeps(log, std::to_string(i), 20.0 - now, 1));
        s.start(nullptr, "later", sleeps(log, "later", 30.0 + (i * 7) % 11, 1));
    }
    s.resumeDue(19.9, 99);
    EXPECT_TRUE(log.empty());
    s.resumeDue(20.0, 100);
    ASSERT_EQ(log.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(log[i], std::to_string(i));
}

TEST(RoutineQueue, WaitsCountFromTheSuspensionAndNeverEndInTheFrameThatBeganThem) {
    struct Case {
        const char* name;
        double seconds;
        bool wakesNextFrame;
    };
    const Case cases[] = {
        {"zero", 0.0, true},
        {"negative", -3.0, true},
        {"one frame of 1/60 s", 1.0 / 60, true},
        {"longer than a frame", 0.5, false},
        {"infinite", std::numeric_limits<double>::infinity(), false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineScheduler s;
        Events log;
        s.setClock(10.0, 100);  // started from a frame update
        s.start(nullptr, "w", sleeps(log, "w", c.seconds, 1));
        s.resumeDue(10.0, 100);
        EXPECT_TRUE(log.empty()) << "resumed in the frame that suspended it";
        s.resumeDue(10.0 + 1.0 / 60, 101);
        EXPECT_EQ(log.size(), c.wakesNextFrame ? 1u : 0u);
        s.resumeDue(1e9, 102);
        EXPECT_EQ(log.size(), std::isnan(c.seconds) || std::isinf(c.seconds) ? 0u : 1u);
    }
}

TEST(RoutineQueue, StoppingASleepingRoutineFreesItAtOnceAndLeavesTheOthersInOrder) {
    RoutineScheduler s;
    Events log;
    Component owner, other;
    bool freed = false;
    s.setClock(0, 0);
    s.start(&other, "a", sleeps(log, "a", 1.0, 1));
    const RoutineId asleep = s.start(&owner, "mark", sleepsWithMark(freed));
    s.start(&owner, "b", sleeps(log, "b", 1.0, 1));
    s.start(&owner, "p", everyFrame(log, "p"));
    s.start(&other, "c", sleeps(log, "c", 1.0, 1));
    EXPECT_EQ(s.countRunning(&owner), 3u);
    s.stop(asleep);
    EXPECT_TRUE(freed) << "its frame (and what it holds) ends when it is stopped, not when it would wake";
    EXPECT_FALSE(s.isRunning(asleep));
    EXPECT_EQ(s.countRunning(&owner), 2u);
    s.stopNamed(&owner, "p");
    s.resumeDue(1.0, 1);
    EXPECT_EQ(log, (Events{"a", "b", "c"}));
    s.stopAll(&owner);
    EXPECT_EQ(s.countRunning(&owner), 0u);
    EXPECT_EQ(s.countRunning(&other), 0u) << "finished routines are gone";
}

TEST(RoutineQueue, ARoutineStoppedDuringThePassDoesNotResume) {
    RoutineScheduler s;
    Events log;
    Component victim;
    RoutineId later = 0;
    auto stopper = [&]() -> Routine {
        co_await wait(1.0);
        log.push_back("stopper");
        s.stopAll(&victim);
        // Started during the pass: it runs to its first wait now and resumes in the next pass.
        s.start(nullptr, "new", sleeps(log, "new", 0.0, 1));
    };
    s.setClock(0, 0);
    s.start(nullptr, "stopper", stopper());
    later = s.start(&victim, "timer", sleeps(log, "timer", 1.0, 1));
    s.start(&victim, "frame", everyFrame(log, "frame"));
    s.resumeDue(1.0, 1);
    EXPECT_EQ(log, (Events{"stopper"}));
    EXPECT_FALSE(s.isRunning(later));
    s.resumeDue(1.1, 2);
    EXPECT_EQ(log, (Events{"stopper", "new"}));

    // A condition may stop its own routine and still answer true; the routine does not resume.
    RoutineId self = 0;
    auto selfStopping = [&]() -> Routine {
        co_await waitUntil([&] {
            s.stop(self);
            return true;
        });
        log.push_back("resumed after stopping itself");
    };
    self = s.start(nullptr, "self", selfStopping());
    s.resumeDue(1.2, 3);
    s.resumeDue(1.3, 4);
    EXPECT_EQ(log, (Events{"stopper", "new"}));
    EXPECT_FALSE(s.isRunning(self));
}
