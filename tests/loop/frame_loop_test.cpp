/*
 * Checks when the engine calls a component's methods: the order within a frame, the first
 * activation, deactivation, destruction and quitting, and how routines and fixed steps keep to
 * game time. The engine tests share a fixture with an empty scene; they attach a probe component,
 * advance frames of a chosen length and compare what the probe noted. A probe notes nothing until
 * it is given a list to write to, so calls made before that leave no trace. The transform test
 * builds a scene by hand without an engine, and the registry test needs no scene.
 */
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/scene/component_registry.h"
#include "platform/store/save_store.h"

using namespace tv;

namespace {

// The order of the members is part of the design: the engine is handed references to the log,
// random source, store and input, so these are declared before it and are destroyed after it.
struct FrameLoop : ::testing::Test {
    std::vector<std::string> events;  // outlives the scene, whose teardown still reports
    Log log;
    Random random{7};
    Input input;
    std::unique_ptr<SaveStore> store = SaveStore::open({});
    Engine engine{EngineDef{}, log, random, *store, input};
    Scene* scene = nullptr;
    void SetUp() override {
        log.setEcho(false);
        scene = &engine.loadEmptyScene();
    }
    void run(float seconds, float dt = 1.0f / 60) {
        // Adding 0.5 rounds to the nearest count. Seven seconds at 1/60 s should be 420 frames,
        // and a float quotient just below 420 would otherwise lose one.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) engine.frame(dt);
    }
};

// Notes each engine call as "tag:call". The list belongs to the test and may be null; calls that
// come while it is null are dropped.
struct Recorder : Component {
    std::vector<std::string>* events = nullptr;
    std::string tag;
    void note(const std::string& e) {
        if (events) events->push_back(tag + ":" + e);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixed"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onApplicationQuit() override { note("quit"); }
};

// Probe for routines: it notes the game time at each wake-up, in a loop that has no end of its own
// and so runs until the engine stops it.
struct Ticker : Component {
    std::vector<double> ticks;
    double period = 2.0;
    void start() override { startRoutine("tick", run()); }
    Routine run() {
        for (;;) {
            co_await wait(period);
            ticks.push_back(time().time);
        }
    }
};

}  // namespace

TEST_F(FrameLoop, OneFrameRunsStepsInOrder) {
    GameObject* o = scene->createObject("a");
    auto* r = o->addComponent<Recorder>();
    r->events = &events;
    r->tag = "a";
    // Created outside a batch: the creation step already ran; onEnable follows it.
    EXPECT_EQ(events, (std::vector<std::string>{}));  // events pointer set after awake
    // A frame of 0.02 s holds exactly one fixed step, so every method appears once; start comes
    // before the first fixed step.
    engine.frame(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late"}));
    events.clear();
    o->setActive(false);
    // An inactive object gets no update of any kind, so the frame adds nothing to the disable
    // note.
    engine.frame(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"a:disable"}));
    events.clear();
    // Destruction is put off: the object hears of it in the next frame, not inside this call. It
    // was already disabled, so no second disable comes.
    scene->destroy(o);
    EXPECT_TRUE(events.empty());
    engine.frame(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"a:destroy"}));
    EXPECT_EQ(scene->findAny("a"), nullptr);
}

TEST_F(FrameLoop, InactiveObjectWakesOnFirstActivation) {
    GameObject* parent = scene->createObject("p");
    parent->setActive(false);
    GameObject* child = scene->createObject("c", parent);
    // The batch holds back the creation step until the list and tag are set. If awake came too
    // early, at endBatch, it would be noted and the empty check below would fail.
    scene->beginBatch();
    auto* r = child->addComponent<Recorder>();
    r->events = &events;
    r->tag = "c";
    scene->endBatch();
    engine.frame(0.02f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // Both calls arrive inside setActive itself, with no frame in between, and awake goes ahead of
    // enable.
    parent->setActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c:awake", "c:enable"}));
}

TEST_F(FrameLoop, RoutinesWaitGameSecondsAndEndWithTheirObject) {
    GameObject* o = scene->createObject("t");
    auto* t = o->addComponent<Ticker>();
    // Ticks fall near 2, 4 and 6 s; the fourth would be due just after 8 s.
    run(7.0f);
    ASSERT_EQ(t->ticks.size(), 3u);
    // Started in the first frame (t = 1/60): each wait counts from where the routine stopped.
    EXPECT_NEAR(t->ticks[0], 2.0 + 1.0 / 60, 1e-4);
    // Two seconds are 120 whole frames, so the offset of one frame from the start does not grow
    // from tick to tick.
    EXPECT_NEAR(t->ticks[2], 6.0 + 1.0 / 60, 1e-4);
    o->setActive(false);
    // This runs on to 10 s, past the time of the fourth tick, so a routine that was still alive
    // would show.
    run(3.0f);
    EXPECT_EQ(t->ticks.size(), 3u) << "deactivating stops routines";
    EXPECT_EQ(scene->routines().countRunning(t), 0u);
}

TEST_F(FrameLoop, FixedStepsFollowGameTime) {
    struct Counter : Component {
        int n = 0;
        void fixedUpdate() override { ++n; }
    };
    auto* c = scene->createObject("c")->addComponent<Counter>();
    run(1.0f);
    // Sixty frames make one second, which holds 50 steps of 0.02 s; some frames therefore run no
    // step.
    EXPECT_EQ(c->n, 50);
}

TEST_F(FrameLoop, QuitRunsQuitSteps) {
    auto* r = scene->createObject("q")->addComponent<Recorder>();
    r->events = &events;
    r->tag = "q";
    engine.frame(0.02f);
    events.clear();
    // Quitting notes the quit call alone. Disable and destroy belong to the teardown of the scene,
    // which happens later, after the comparison.
    engine.quit();
    EXPECT_EQ(events, (std::vector<std::string>{"q:quit"}));
}

TEST(Transform, WorldAndLocalAgree) {
    Log log;
    Random random;
    Input input;
    auto store = SaveStore::open({});
    FrameClock clock;
    SceneServices s;
    s.log = &log;
    s.random = &random;
    s.store = store.get();
    s.input = &input;
    s.clock = &clock;
    // The scene keeps working with the services above through pointers, so they are declared first
    // and outlive it.
    Scene scene(s);
    GameObject* car = scene.createObject("car");
    car->setPosition({10, 0, 5});
    car->setEulerAngles({0, 90, 0});
    GameObject* seat = scene.createObject("seat", car);
    seat->setLocalPosition({1, 0, 0});
    // A turn of 90 degrees about y carries local +x to world -z, so the seat at local (1, 0, 0)
    // lands at (10, 0, 5 - 1) = (10, 0, 4).
    const Vec3 p = seat->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 4, 1e-4);
    // Detaching keeps the world placement, so the former world values now show up as the local
    // ones.
    seat->setParent(nullptr);
    EXPECT_NEAR(seat->localPosition().z, 4, 1e-4);
    EXPECT_NEAR(seat->eulerAngles().y, 90, 1e-3);
    // The angle must come back as 271.5 and not as the equal turn of -88.5. An identity
    // quaternion, which would mean the turn was lost, is made to yield 0 and fails the check.
    const Vec3 e = quatFromEuler({0, 271.5f, 0}) == Quat{} ? Vec3{} : eulerFromQuat(quatFromEuler({0, 271.5f, 0}));
    EXPECT_NEAR(e.y, 271.5f, 1e-3);
    // Paths follow the new hierarchy: the seat is now a root and no longer found under the car.
    EXPECT_EQ(scene.findPath("car/seat"), nullptr);
    EXPECT_EQ(scene.findPath("seat"), seat);
}

TEST(Registry, EngineAndInterfaceClassesAreLinkedIn) {
    // Registered from static initialisers: a missing one means the library was not linked whole.
    for (const char* name : {"Text", "Button", "AudioSource", "Camera", "GameControl", "Garage_controller"}) {
        EXPECT_NE(ComponentRegistry::instance().find(name), nullptr) << name;
    }
}
