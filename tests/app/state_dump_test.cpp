/*
 * Builds small scenes with the engine fixture, dumps the engine's state and compares the resulting
 * JSON with what was put in. Two tests go through a file in a temporary folder, so both the
 * writing and the parsing are covered; the label test takes the dump in memory. The fixture's
 * engine, scene, store and log are shared state, so everything must be set up before the dump is
 * taken.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "app/probes.h"
#include "app/state_dump.h"
#include "platform/device/system_info.h"
#include "platform/scene/scene_loader.h"
#include "support/test_support.h"

using namespace tv;
using nlohmann::json;
using tvtest::ScriptProbe;

namespace {
struct Dumps : tvtest::EngineTest {};

// The result points into `dump`, so the dump must stay alive while it is used. Null means that no
// object has that path.
const json* objectAt(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path) return &o;
    }
    return nullptr;
}
}  // namespace

TEST_F(Dumps, RoundTripThroughTheFile) {
    SystemInfo info;
    info.language = "uk";
    info.applicationId = "com.example.game";
    engine->provide(&info);
    scene = &engine->loadEmptyScene("city");

    GameObject* car = scene->createObject("Car");
    car->setTag("Vehicle");
    car->setPosition(Vec3(1034.5f, 20.65f, 1083.23f));
    car->setEulerAngles(Vec3(0, 126.3f, 0));
    GameObject* wheel = scene->createObject("Wheel", car);
    // The child is left alone on purpose: the dump must tell an object's own switch from the state
    // it inherits, so the wheel keeps activeSelf true while its activeInHierarchy turns false.
    car->setActive(false);
    auto* probe = scene->createObject("Probe")->addComponent<ScriptProbe>();
    probe->Add(3);
    probe->SetSpeed(0.1f);
    probe->SetLabel("Привет \"quoted\"");
    probe->setEnabled(false);
    store->SetInt("moneys_save", 120);
    store->SetFloat("language", 1.0f);
    // 1068.53 has no exact float. Widened to double it would read 1068.530029296875 and fail the
    // exact comparison with the store below.
    store->SetFloat("player_posX", 1068.53f);
    store->SetString("playername_save", "Торвик");
    log.info("connection");
    log.error("Other Ad failed");
    frames(3);

    tvtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeStateDump(*engine, dir / "state.json", error)) << error;
    const json dump = json::parse(tvtest::readFile(dir / "state.json"));
    // Only the dump itself is left: the temporary file was renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    EXPECT_EQ(dump["frame"], 3);
    // Three frames in 0.06 s, so the fixture steps 0.02 s a frame.
    EXPECT_NEAR(dump["time"].get<double>(), 0.06, 1e-6);
    EXPECT_EQ(dump["scene"]["name"], "city");
    EXPECT_EQ(dump["system"], (json{{"language", "uk"}, {"applicationId", "com.example.game"}}));

    const json* c = objectAt(dump, "Car");
    ASSERT_TRUE(c);
    EXPECT_EQ((*c)["name"], "Car");
    EXPECT_EQ((*c)["tag"], "Vehicle");
    EXPECT_EQ((*c)["activeSelf"], false);
    // Floats come back as written, not widened (1034.5 rather than 1034.5000000001).
    EXPECT_EQ((*c)["position"], (json{1034.5, 20.65, 1083.23}));
    EXPECT_NEAR((*c)["rotation"][1].get<double>(), 126.3, 1e-3);
    const json* w = objectAt(dump, "Car/Wheel");
    ASSERT_TRUE(w);
    EXPECT_EQ((*w)["activeSelf"], true);
    EXPECT_EQ((*w)["activeInHierarchy"], false);
    // The wheel was given no position of its own, so the car's coordinates here show that the dump
    // holds world positions.
    EXPECT_EQ((*w)["position"], (json{1034.5, 20.65, 1083.23}));
    EXPECT_EQ(wheel->path(), "Car/Wheel");

    const json* p = objectAt(dump, "Probe");
    ASSERT_TRUE(p);
    ASSERT_EQ((*p)["components"].size(), 1u);
    const json& comp = (*p)["components"][0];
    EXPECT_EQ(comp["class"], "ScriptProbe");
    EXPECT_EQ(comp["enabled"], false);
    EXPECT_EQ(comp["fields"], (json{{"count", 3}, {"speed", 0.1}, {"label", "Привет \"quoted\""}, {"flag", false},
                                   {"total", 3}}));

    // The whole array is compared, so order counts and a further line logged by the engine would
    // fail it.
    EXPECT_EQ(dump["log"], (json::array({{{"level", "info"}, {"text", "connection"}},
                                         {{"level", "error"}, {"text", "Other Ad failed"}}})));
    EXPECT_EQ(dump["store"], (json{{"language", {{"type", "float"}, {"value", 1.0}}},
                                   {"moneys_save", {{"type", "int"}, {"value", 120}}},
                                   {"player_posX", {{"type", "float"}, {"value", 1068.53}}},
                                   {"playername_save", {{"type", "string"}, {"value", "Торвик"}}}}));
}

TEST_F(Dumps, LabelsCarryTheirText) {
    const SceneLoadResult r = engine->loadSceneFile(TORVIK_FIXTURES "/app/labels.json");
    ASSERT_TRUE(r.ok) << r.describe();
    const json dump = stateDump(*engine);
    EXPECT_EQ(dump["labels"], (json::array({{{"path", "Canvas/Title"}, {"text", "Симулятор Торвика"}},
                                            {{"path", "Canvas/Hidden"}, {"text", "hidden"}}})));
}

TEST_F(Dumps, BrokenTextDoesNotCostTheDump) {
    // The byte 0xFF never occurs in valid UTF-8, and nlohmann's dump throws on such text by
    // default. The expected bytes EF BF BD are U+FFFD, the replacement character.
    log.info(std::string("bad \xff byte"));
    tvtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeStateDump(*engine, dir / "state.json", error)) << error;
    const json dump = json::parse(tvtest::readFile(dir / "state.json"));
    EXPECT_EQ(dump["log"][0]["text"], "bad \xEF\xBF\xBD byte");

    // The parent folder does not exist: the write reports failure and names the path instead of
    // creating the folder.
    EXPECT_FALSE(writeStateDump(*engine, dir / "missing" / "state.json", error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}
