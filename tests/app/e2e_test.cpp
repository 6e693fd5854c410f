// Runs of the real binary on small scenes, checked from outside through exit codes, messages,
// state dumps and the save file.
#include <gtest/gtest.h>

#include <csignal>

#include <nlohmann/json.hpp>

#include "app/torvik_run.h"

using nlohmann::json;
using tvtest::ProcessResult;

namespace {

// The scene most of these runs load. The macro is a string literal, so the path is joined at
// compile time.
const std::string kCity = TORVIK_FIXTURES "/app/city_small.json";

using Torvik = tvtest::TorvikRun;

// Compares the full scene path and returns a pointer into dump, which must stay alive while it is
// used. Null means no such object, so callers assert the result before dereferencing it.
const json* objectAt(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path) return &o;
    }
    return nullptr;
}

}  // namespace

TEST_F(Torvik, CommandLineExitCodes) {
    // One start of the binary: its arguments, the code it must exit with, and the pieces its
    // output and error text must contain.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: torvik", ""},
        {{"--version"}, 0, "torvik " TORVIK_VERSION "\n", ""},
        {{"--nope"}, 2, "", "--nope"},
        {{"--headless", "--seconds", "ten"}, 2, "", "'ten'"},
        {{"--headless", "--screenshot-at", "1", "a.png"}, 2, "", "--screenshot-at: needs the window"},
    };
    // The parser has its own tests; here the same answers must come through the process's exit
    // code and streams.
    for (const Case& c : cases) {
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args[0] << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args[0] << ": " << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[0] << ": " << r.err;
    }
}

TEST_F(Torvik, BadScriptIsRefusedBeforeTheGameStarts) {
    const std::string script = file("s.txt", "at 0 key F down\nat 1 call Car Game_controller Fly\n");
    const ProcessResult r = run({"--headless", "--scene", kCity, "--script", script});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(script + ":2: Game_controller has no operation 'Fly'"), std::string::npos) << r.err;
    // No save file at the default place shows that the run ended before the game stored anything.
    EXPECT_FALSE(std::filesystem::exists(defaultSave()));

    // A script that does not exist ends the run with the same code as one that cannot be read as a
    // script.
    const ProcessResult missing = run({"--headless", "--script", path("none.txt")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("none.txt: no such file"), std::string::npos) << missing.err;
}

TEST_F(Torvik, SceneThatFailsToLoadSaysWhereAndEnds) {
    const ProcessResult r = run({"--headless", "--scene", TORVIK_FIXTURES "/app/broken_scene.json"});
    EXPECT_EQ(r.exitCode, 2);
    // Signal 0 means the process ended by itself and did not crash on the broken scene.
    EXPECT_EQ(r.signal, 0);
    // The message must lead to the mistake: the file, the object's path inside the scene, and the
    // field name as it is misspelled there.
    for (const char* part : {"broken_scene.json", "Garage/Controller", "language_nomber"})
        EXPECT_NE(r.err.find(part), std::string::npos) << part << ": " << r.err;

    // A whole number is taken as a scene index, so this run fails in the lookup and not while
    // reading a file.
    const ProcessResult index = run({"--headless", "--scene", "9"});
    EXPECT_EQ(index.exitCode, 2);
    EXPECT_NE(index.err.find("no scene with index 9"), std::string::npos) << index.err;
}

TEST_F(Torvik, BrokenUserSettingsAreSkippedButABrokenSettingsFileEndsTheRun) {
    // Valid JSON with a value of the wrong type: text where a number belongs.
    const std::string userText = R"({"headless": {"seconds": "long"}})";
    std::filesystem::create_directories(dir / "config" / "torvik");
    tvtest::writeFile(dir / "config" / "torvik" / "settings.json", userText);
    // The run still succeeds, with a message that names the file and the path of the bad value.
    const ProcessResult r = run({"--headless", "--scene", kCity, "--seconds", "0.1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("config/torvik/settings.json: '/headless/seconds' must be a number"), std::string::npos)
        << r.err;
    // The user's file must stay as it was, byte for byte: a run that could not use it must not
    // replace it with its own settings.
    EXPECT_EQ(tvtest::readFile(dir / "config" / "torvik" / "settings.json"), userText);

    // The closing brace is left out on purpose, so this is not JSON at all. The file is named on
    // the command line, and that makes its failure end the run.
    const std::string extra = file("extra.json", R"({"startScene": 1)");
    const ProcessResult bad = run({"--headless", "--scene", kCity, "--settings", extra});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(extra + ": is not valid JSON"), std::string::npos) << bad.err;
}

TEST_F(Torvik, ScriptedRunDumpsItsStateAndRepeatsExactly) {
    const std::string script = file("s.txt",
                                    "at 0.1 key Jump down\n"
                                    "at 0.5 place Car 1200 30 1100 45   # off the road\n"
                                    "at 0.5 dump " + path("mid.json") + "\n"
                                    "at 0.6 call Nobody Game_controller HornOn\n"
                                    "at 0.7 call Garage_controller Garage_controller button_privacy_policy\n");
    const std::string settings = file("extra.json", R"({"services": {"privacyPolicyUrl": "https://example.org/p"}})");
    // Kept in a variable because the same command line is run a second time at the end.
    const std::vector<std::string> args = {"--headless", "--scene", kCity, "--seconds", "1", "--seed", "5", "--settings", settings,
                                           "--script", script, "--dump", path("end.json")};
    const ProcessResult r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A headless run tells what happened.
    EXPECT_NE(r.out.find("headless run"), std::string::npos) << r.out;
    // One second of game time in 60 frames: without --dt a frame lasts a sixtieth of a second.
    EXPECT_NE(r.out.find("frames      60"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("game time   1 s\n"), std::string::npos) << r.out;

    const json mid = dump("mid.json");
    EXPECT_EQ(mid["frame"], 30);
    const json end = dump("end.json");
    EXPECT_EQ(end["frame"], 60);
    // Time is compared with a tolerance, since a sixtieth has no exact binary form and the sum of
    // 60 frames may be slightly off.
    EXPECT_NEAR(end["time"].get<double>(), 1.0, 1e-5);
    EXPECT_EQ(end["scene"]["name"], "city_small");
    EXPECT_EQ(end["system"]["language"], "en");
    const json* car = objectAt(end, "Car");
    ASSERT_TRUE(car);
    // Equality is exact: the car must still stand where the script put it half a second earlier.
    // JSON numbers compare by value, so whole numbers here match decimals in the dump.
    EXPECT_EQ((*car)["position"], (json{1200, 30, 1100}));
    EXPECT_NEAR((*car)["rotation"][1].get<double>(), 45, 1e-3);
    const json* control = objectAt(end, "GameControl");
    ASSERT_TRUE(control);
    EXPECT_EQ((*control)["components"][0]["class"], "GameControl");
    EXPECT_EQ((*control)["components"][0]["fields"]["driving"], false);
    // The whole list is compared, so a second label in the scene would fail this too.
    EXPECT_EQ(end["labels"], (json::array({{{"path", "Canvas/Title"}, {"text", "Симулятор Торвика"}}})));
    bool logged = false;
    // One matching entry is enough; other log lines do not matter. The failed call is an error in
    // the log with the script's name and line, while the exit code stays 0.
    for (const auto& l : end["log"]) logged |= l["level"] == "error" && l["text"] == "script " + script + ":4: no object matches 'Nobody'";
    EXPECT_TRUE(logged) << end["log"].dump();
    // The address comes from the settings; a headless run records it instead of opening a browser.
    EXPECT_EQ(end["openedUrls"], (json::array({"https://example.org/p"})));
    // The quit steps ran before the dump, so the wallet stored at quit is in it.
    EXPECT_EQ(end["store"]["moneys_save"]["type"], "int");

    // Same seed, settings and script: the same run.
    std::filesystem::remove(defaultSave());
    // The save of the first run is removed above because the second would otherwise start from the
    // stored state. This run writes over end.json, and end keeps the first dump in memory.
    ASSERT_EQ(run(args).exitCode, 0);
    // The dumps are compared whole, so anything that differs between equal runs, such as the clock
    // of the machine, must stay out of the dump.
    EXPECT_EQ(dump("end.json"), end);
}

TEST_F(Torvik, StoreSurvivesAKillAfterItsWriterCommitted) {
    // The quality button stores its choice at once; the car goes to the road point and the
    // 2.5 s position save stores it; the writer gets time to commit; then the process dies
    // without quit steps.
    const std::string first = file("first.txt",
                                   "at 0.5 call Garage_controller Garage_controller button_quality 2\n"
                                   "at 0.5 call Game_controller Game_controller ButtonTeleportMainCar\n"
                                   "at 3 sleep 0.3\n"
                                   "at 3 kill\n");
    // The 10 seconds are never reached: the script kills the process at 3.
    const ProcessResult killed = run({"--headless", "--scene", kCity, "--seconds", "10", "--script", first});
    // Checks that the process died by the signal. A normal end would run the quit steps and prove
    // nothing about the writer.
    ASSERT_EQ(killed.signal, SIGKILL) << killed.err;

    // The dump is taken at time 0, so it shows what was read from the save. Both runs use the
    // default save, which is how the second finds the first one's values.
    const std::string second = file("second.txt", "at 0 dump " + path("restart.json") + "\n");
    const ProcessResult again = run({"--headless", "--scene", kCity, "--seconds", "0.1", "--script", second});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const json d = dump("restart.json");
    EXPECT_EQ(d["store"]["GameQuality"], (json{{"type", "int"}, {"value", 2}}));
    EXPECT_EQ(d["store"]["maincar_posX"], (json{{"type", "float"}, {"value", 1025}}));
    EXPECT_EQ(d["store"]["maincar_posZ"], (json{{"type", "float"}, {"value", 1000}}));
    // The car must also stand at the stored place. Its height of 25.5 below means that 25 was
    // stored.
    const json* car = objectAt(d, "Car");
    ASSERT_TRUE(car);
    // The stored height is lifted by half a metre when read back.
    EXPECT_EQ((*car)["position"], (json{1025, 25.5, 1000}));
}

TEST_F(Torvik, QuitRunsTheQuitStepsAndKillDoesNot) {
    // One way for a script to end the run, how the process must then end, and whether the wallet
    // must be in the save.
    struct Case {
        const char* end;
        int code;
        int signal;
        bool walletStored;
    };
    // A process killed by a signal has no exit code of its own, so that case expects -1 beside the
    // signal.
    const Case cases[] = {{"quit", 0, 0, true}, {"kill", -1, SIGKILL, false}};
    for (const Case& c : cases) {
        // Each case has its own save, or the wallet stored by quit would still be found after
        // kill.
        const std::string save = path(std::string(c.end) + ".db");
        const std::string script = file("s.txt", std::string("at 0.1 ") + c.end + "\n");
        // There is no --seconds here: the script's last line is what ends the run.
        const ProcessResult r = run({"--headless", "--scene", kCity, "--save", save, "--script", script});
        EXPECT_EQ(r.exitCode, c.code) << c.end << r.err;
        EXPECT_EQ(r.signal, c.signal) << c.end;

        // A second run on the same save looks inside it. It dumps at time 0 because its own quit
        // steps store the wallet too, and a dump at the end would find one even after kill.
        const std::string look = file("look.txt", "at 0 dump " + path("look.json") + "\n");
        ASSERT_EQ(run({"--headless", "--scene", kCity, "--save", save, "--seconds", "0.01", "--script", look}).exitCode, 0);
        EXPECT_EQ(dump("look.json")["store"].contains("moneys_save"), c.walletStored) << c.end;
    }
}

TEST_F(Torvik, LanguageComesFromTheCommandLineOrTheEnvironment) {
    // The environment and extra arguments of one run, with the language code it must settle on. An
    // empty optional is a case without that variable.
    struct Case {
        std::optional<std::string> lang, lcAll;
        std::vector<std::string> extra;
        const char* code;
        float gameLanguage;  // what the garage derives and stores on a first run: 1 Russian, 0 English
    };
    // The rows set the order of precedence: --lang wins over LANG, and LC_ALL wins over LANG even
    // when it is C, which gives English, as does having neither. Ukrainian shares the stored value
    // 1 with Russian.
    const Case cases[] = {
        {"ru_RU.UTF-8", std::nullopt, {}, "ru", 1},
        {"ru_RU.UTF-8", "C", {}, "en", 0},
        {"en_GB.UTF-8", std::nullopt, {"--lang", "uk"}, "uk", 1},
        {std::nullopt, std::nullopt, {}, "en", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Both variables are assigned for every case, so nothing is left over from the one before.
        env["LANG"] = c.lang;
        env["LC_ALL"] = c.lcAll;
        // The counter gives the runs separate saves, lang0.db to lang3.db. The game stores its
        // language on a first run, so a shared save would carry one case's choice into the next.
        std::vector<std::string> args = {"--headless", "--scene", kCity, "--seconds", "0", "--dump", path("d.json"),
                                         "--save", path("lang" + std::to_string(n++) + ".db")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(run(args).exitCode, 0);
        const json d = dump("d.json");
        EXPECT_EQ(d["system"]["language"], c.code) << c.lang.value_or("-");
        EXPECT_FALSE(d["system"]["applicationId"].get<std::string>().empty());
        // The stored type is checked with the value: the language is kept as a float, not as an
        // int.
        EXPECT_EQ(d["store"]["language"], (json{{"type", "float"}, {"value", c.gameLanguage}})) << c.code;
    }
}
