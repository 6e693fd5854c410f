#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/engine_fixture.h"
#include "app/probes.h"
#include "app/script_runner.h"
#include "platform/window/window_service.h"
#include "support/test_support.h"

using namespace tv;
using tvtest::ScriptProbe;

namespace {

/// Records what the game would read from the input in each frame's update.
struct InputWatcher : Component {
    std::vector<std::string> seen;
    void update() override {
        const Input& in = input();
        // One string per frame, such as "held+down 1.000000": the held state, then the edges seen
        // in that frame, then the axis with the six decimals std::to_string prints.
        seen.push_back(std::string(in.getKey("Jump") ? "held" : "-") + (in.getKeyDown("Jump") ? "+down" : "") +
                       (in.getKeyUp("Jump") ? "+up" : "") + " " + std::to_string(in.getAxis("Vertical")));
    }
};

// The frame hook captures the fixture and reaches the runner through it, so frames may only pass
// while runner holds a value, that is, after play().
struct Runner : tvtest::EngineTest {
    int kills = 0;
    std::optional<ScriptRunner> runner;
    ScriptProbe* probe = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        // The probe sits below Garage so that both the bare name "Probe" and the path
        // "Garage/Probe" lead to it.
        GameObject* o = scene->createObject("Probe", scene->createObject("Garage"));
        probe = o->addComponent<ScriptProbe>();
    }
    void play(const std::string& text) {
        ScriptParseResult r = parseScript(text, "t.txt");
        // This ASSERT returns from play() alone, not from the test that called it.
        ASSERT_TRUE(r.script) << r.error;
        // The script is moved out of the parse result, which is not used afterwards. The hook
        // given here counts kills in place of ending the process.
        runner.emplace(std::move(*r.script), *engine, [this] { ++kills; });
        engine->setFrameStartHook([this] { runner->frameStart(); });
    }
};

}  // namespace

TEST_F(Runner, ActionsRunAtTheFirstFrameAtOrAfterTheirTimeInFileOrder) {
    play("at 0.05 call Probe ScriptProbe Note a\n"
         "at 0.02 call Probe ScriptProbe Note b\n"
         "at 0.05 call Probe ScriptProbe Note c\n"
         "at 0    call Probe ScriptProbe Note d\n"
         "at 1    call Probe ScriptProbe Note e\n");
    frames(3);  // frames end at 0.02, 0.04, 0.06 s
    // Each note carries the frame it ran in. Both b (0.02) and d (0) are due in frame 1 and run in
    // file order, not by time. a and c wait for 0.05: frame 2 ends at 0.04, so they run in frame
    // 3.
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"b@1", "d@1", "a@3", "c@3"}));
    EXPECT_FALSE(runner->finished());
    // 50 frames of 0.02f add up to a hair under 1 s; that frame still counts as 1 s.
    frames(47);
    EXPECT_EQ(probe->notes.back(), "e@50");
    EXPECT_TRUE(runner->finished());
}

TEST_F(Runner, CallsReachOperationsOfEveryArgumentKind) {
    play("at 0 call Garage/Probe ScriptProbe Add 2\n"
         "at 0 call type:ScriptProbe ScriptProbe Add 3\n"
         "at 0 call Probe ScriptProbe SetSpeed 1.5\n"
         "at 0 call Probe ScriptProbe SetLabel \"a b\"\n"
         "at 0 call Probe ScriptProbe SetFlag true\n"
         "at 0 call Probe ScriptProbe Toggle\n");
    frames(1);
    // 2 through the path and 3 through the type selector add up on one probe, so both selectors
    // reached the same object.
    EXPECT_EQ(probe->count, 5);
    EXPECT_EQ(ScriptProbe::total, 5);
    EXPECT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->label, "a b");
    // SetFlag turned the flag on and Toggle, a line later, turned it off again; the other order
    // would have left it on.
    EXPECT_FALSE(probe->flag);
}

TEST_F(Runner, PlaceSetsWorldPositionAndHeading) {
    GameObject* garage = scene->findPath("Garage");
    // Moving and turning the parent first makes local and world coordinates differ. If place wrote
    // a local position, the probe would not end up at (1, 2, 3).
    garage->setPosition(Vec3(100, 0, 0));
    garage->setEulerAngles(Vec3(0, 90, 0));
    play("at 0 place Probe 1 2 3 271.5\n"
         "at 0.1 place Garage 5 5 5\n");
    frames(1);
    GameObject& o = probe->gameObject();
    EXPECT_NEAR(glm::distance(o.position(), Vec3(1, 2, 3)), 0, 1e-4);
    EXPECT_NEAR(o.eulerAngles().y, 271.5f, 1e-3);
    EXPECT_NEAR(o.eulerAngles().x, 0, 1e-3);
    // Together with the first frame this makes six frames, 0.12 s, which is past the second
    // action's 0.1 s.
    frames(5);
    EXPECT_NEAR(glm::distance(garage->position(), Vec3(5, 5, 5)), 0, 1e-4);
    EXPECT_NEAR(garage->eulerAngles().y, 90, 1e-3);  // no heading given: kept
}

TEST_F(Runner, KeysStayHeldAndAxesStaySetAcrossFrames) {
    auto* watcher = scene->createObject("Watcher")->addComponent<InputWatcher>();
    play("at 0.02 key Jump down\n"
         "at 0.02 axis Vertical 1\n"
         "at 0.06 key Jump up\n"
         "at 0.08 axis Vertical -0.5\n");
    frames(4);
    // The down edge lasts one frame while the key stays held through the second. In the third the
    // key is released, with the axis still at 1, and in the fourth only the axis has changed.
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"held+down 1.000000", "held 1.000000", "-+up 1.000000",
                                                       "- -0.500000"}));
}

TEST_F(Runner, RunTimeFailuresAreLoggedWithTheirLineAndTheRunGoesOn) {
    scene->createObject("Bare");
    play("at 0 call Nobody ScriptProbe Add 1\n"
         "at 0 call Bare ScriptProbe Add 1\n"
         "at 0 place tag:Vehicle 1 2 3\n"
         "# the next one still runs\n"
         "at 0 call Probe ScriptProbe Add 4\n");
    frames(1);
    EXPECT_TRUE(log.contains("script t.txt:1: no object matches 'Nobody'"));
    EXPECT_TRUE(log.contains("script t.txt:2: object 'Bare' has no ScriptProbe"));
    EXPECT_TRUE(log.contains("script t.txt:3: no object matches 'tag:Vehicle'"));
    for (const LogLine& l : log.lines()) EXPECT_EQ(l.level, LogLevel::Error) << l.text;
    // Only the last line's 4 has arrived. The comment line in the script counts as a line but
    // yields no action.
    EXPECT_EQ(probe->count, 4);
}

TEST_F(Runner, QuitEndsTheScriptAndKillUsesTheKillHook) {
    play("at 0.02 call Probe ScriptProbe Add 1\n"
         "at 0.02 quit\n"
         "at 0.02 call Probe ScriptProbe Add 10\n"
         "at 0.04 kill\n");
    // All three actions at 0.02 are due in this frame, yet quit cuts off the one after it, which
    // is why the count below stays 1 and not 11.
    frames(1);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_TRUE(runner->finished());
    frames(3);
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(kills, 0);

    // A fresh runner on the same engine. This kill is not preceded by a quit, so it does reach the
    // hook, which returns and lets the test go on.
    play("at 0 kill\nat 0 call Probe ScriptProbe Add 1\n");
    frames(1);
    EXPECT_EQ(kills, 1);
}

TEST_F(Runner, DumpActionWritesTheStateAndLogsWhenItCannot) {
    tvtest::TempDir dir;
    const auto file = dir / "mid.json";
    play("at 0.04 call Probe ScriptProbe Add 7\n"
         "at 0.04 dump " + file.string() + "\n"
         "at 0.04 dump " + (dir / "no/such/folder/x.json").string() + "\n");
    // Frame 2 ends at 0.04, when all three actions are due; the dump that follows must therefore
    // name frame 2.
    frames(2);
    const auto dump = nlohmann::json::parse(tvtest::readFile(file));
    EXPECT_EQ(dump["frame"], 2);
    // The expected text stops before the path, since the temporary folder's name is not known
    // beforehand.
    EXPECT_TRUE(tvtest::logMentions(log, "script t.txt:3: dump: cannot create a file next to"));
}

namespace {
/// Stands in for the window: keeps the files asked for.
struct FakeWindow : WindowService {
    std::vector<std::filesystem::path> asked;
    bool requestScreenshot(const std::filesystem::path& file) override {
        asked.push_back(file);
        // Reports the request as accepted, though no picture is made.
        return true;
    }
};
}  // namespace

TEST_F(Runner, ScreenshotGoesToTheWindowAndIsOnlyNotedWithoutOne) {
    play("at 0.02 screenshot a.png\nat 0.04 call Probe ScriptProbe Add 1\n");
    frames(3);
    // No window: a line in the log, not an error, and the script goes on.
    EXPECT_TRUE(tvtest::logMentions(log, "script t.txt:1: screenshots need the window"));
    for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    EXPECT_TRUE(runner->finished());
    EXPECT_EQ(probe->count, 1);

    FakeWindow window;
    engine->provide<WindowService>(&window);
    play("at 0 screenshot \"b c.png\"\n");
    frames(1);
    EXPECT_EQ(window.asked, (std::vector<std::filesystem::path>{"b c.png"}));
    // The window is a local of this test while the engine belongs to the fixture and outlives it,
    // so the pointer is withdrawn before the window goes out of scope.
    engine->provide<WindowService>(nullptr);
}
