// The shipped city (scene 2) through the real binary, given what a player or a tool might give it
// by mistake: each is refused with a message and loses nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/torvik_run.h"

using nlohmann::json;
using tvtest::ProcessResult;

namespace {

// Runs the game as a process and judges it from outside, by its exit code, its error text and the
// files it leaves. Input named on the command line, or a fault in a scene, must end the run with
// code 2, while a bad file in the player's own settings place costs only a warning and the run
// goes on. Three of the tests build their command line with city(); the scene test starts a copied
// scene folder by path instead. Cases in a loop share the save path, the user settings file or the
// copied fragments, so each one has to put back or overwrite what the one before it left.
struct CityBadInput : tvtest::TorvikRun {
    // The extra arguments go after the defaults. The seconds stay text because they are passed
    // straight on as an argument.
    std::vector<std::string> city(std::vector<std::string> extra, const std::string& seconds = "0.5") {
        std::vector<std::string> args = {"--headless", "--scene", "2", "--seconds", seconds, "--save", path("save.db")};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

}  // namespace

TEST_F(CityBadInput, UnusableValuesAndFilesEndTheRunWithCode2AndSayWhy) {
    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // does, so a run that merely opened it would hang instead of failing.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // 1e-50 is a valid double but becomes zero in single precision; 1e999 is beyond even a double.
    // The two therefore fail with different messages, one about the range and one about the number
    // itself.
    const std::string tiny = file("tiny.json", R"({"headless": {"frameTime": 1e-50}})");
    const std::string huge = file("huge.json", R"({"headless": {"seconds": 1e999}})");
    // With 32 levels allowed, the 33rd bracket is the first one refused, hence column 33 in the
    // expected message.
    const std::string deep = file("deep.json", std::string(1'000'000, '['));
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {{"--dt", "1e-45"}, "--dt: expected a frame time in seconds from 0.0001 to 0.1, got '1e-45'"},
        {{"--settings", tiny}, tiny + ": '/headless/frameTime' must be a number of seconds from 0.0001 to 0.1"},
        {{"--settings", huge}, huge + ": a number too large at line 1, column 26: 1e999"},
        {{"--settings", deep}, deep + ": nesting deeper than 32 levels at line 1, column 33"},
        {{"--settings", path("fifo")}, path("fifo") + ": is not a regular file"},
        {{"--settings", "/dev/zero"}, "/dev/zero: is not a regular file"},
        {{"--script", path("fifo")}, "script " + path("fifo") + ": is not a regular file"},
        {{"--script", "/dev/zero"}, "script /dev/zero: is not a regular file"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = run(city(c.args));
        EXPECT_EQ(r.exitCode, 2) << c.args[1] << ": " << r.err;
        // A substring is enough, so other text may stand around the message.
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("unexpected error"), std::string::npos) << r.err;
        // No earlier case may have made the save either, since all of them use this one path.
        EXPECT_FALSE(std::filesystem::exists(path("save.db"))) << c.args[1] << ": the game never started";
    }
}

TEST_F(CityBadInput, APlayersUnusableFileIsSkippedWithAWarningAndLeftAsItIs) {
    // The first text has a usable window width beside the bad frame time, yet the expected warning
    // says none of the file's settings are used.
    const std::string texts[] = {
        "// mine\n{\"headless\": {\"frameTime\": 1e-50}, \"window\": {\"width\": 1024}}",
        R"({"headless": {"frameTime": 1e999}})",
        std::string(1'000'000, '{'),
    };
    for (const std::string& text : texts) {
        std::filesystem::create_directories(userSettings().parent_path());
        tvtest::writeFile(userSettings(), text);
        const ProcessResult r = run(city({"--dump", path("d.json")}));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("[warning] settings: " + userSettings().string() + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("the file is left as it is and its settings are not used"), std::string::npos) << r.err;
        // Comparing the whole text shows that the file was not rewritten: parsing it and saving it
        // again would lose the "// mine" line.
        EXPECT_EQ(tvtest::readFile(userSettings()), text);
        // The run went on with the shipped settings.
        EXPECT_NEAR(dump("d.json")["time"].get<double>(), 0.5, 1e-3);
    }
    // A pipe in its place is not waited on.
    std::filesystem::remove(userSettings());
    // mkfifo fails if the name already exists, so the settings file left by the loop has to be
    // removed first.
    ASSERT_EQ(::mkfifo(userSettings().c_str(), 0600), 0);
    const ProcessResult r = run(city({}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;
}

TEST_F(CityBadInput, SceneFaultsNameTheFragmentTheTextIsIn) {
    // A copy of the shipped city with one fault in the object core.json hangs under PlayerCar
    // (which car.json makes), and one in garage.json's sixth entry.
    std::filesystem::copy(std::filesystem::path(TORVIK_ASSETS) / "scenes", dir / "scenes",
                          std::filesystem::copy_options::recursive);
    // Parses a fragment of the copy, hands its "objects" list to the change and writes the result
    // back, leaving the shipped files alone.
    auto edit = [&](const std::string& fragment, const auto& change) {
        const std::filesystem::path f = dir / "scenes" / "city" / fragment;
        json j = json::parse(tvtest::readFile(f));
        change(j["objects"]);
        tvtest::writeFile(f, j.dump(1));
    };
    struct Case {
        const char* fragment;
        std::function<void(json&)> change;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"core.json",
         [](json& objects) {
             // Two numbers where a position needs three. The message must give the path through
             // PlayerCar, although that parent comes from another fragment.
             for (json& o : objects)
                 if (o["name"] == "Nitro") o["position"] = {1, 2};
         },
         {"core.json (included by ", "object 'PlayerCar/Nitro', field 'position'"}},
        {"garage.json", [](json& objects) { objects[5].erase("name"); }, {"garage.json (included by ", "field 'objects[5]'"}},
    };
    for (const Case& c : cases) {
        const std::string original = tvtest::readFile(dir / "scenes" / "city" / c.fragment);
        edit(c.fragment, c.change);
        const ProcessResult r = run({"--headless", "--scene", path("scenes/city.json"), "--save", path("save.db")});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // The parts are looked for separately because the path of the including file stands
        // between them.
        for (const std::string& part : c.said) EXPECT_NE(r.err.find(part), std::string::npos) << part << ": " << r.err;
        // Without this the next case would run with two faults and could be stopped by the wrong
        // one.
        tvtest::writeFile(dir / "scenes" / "city" / c.fragment, original);
    }
    // The copy is sound again.
    EXPECT_EQ(run({"--headless", "--scene", path("scenes/city.json"), "--seconds", "0", "--save", path("save.db")}).exitCode, 0);
}

TEST_F(CityBadInput, TheLogKeepsABoundedTailAndTheTerminalShowsWarningsUnlessAsked) {
    // Seven thousand script errors at once, then the city's own position lines at 2.5 s.
    std::string script;
    for (int i = 0; i < 7000; ++i) script += "at 0 call Nobody Game_controller HornOn\n";
    const std::string scriptFile = file("s.txt", script);
    const ProcessResult r = run(city({"--script", scriptFile, "--dump", path("d.json")}, "3"));
    // The error text may hold thousands of lines, so only its start is printed.
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 500);
    const json d = dump("d.json");
    ASSERT_TRUE(d["log"].is_array());
    EXPECT_LE(d["log"].size(), 5000u);
    // At least 7000 lines are written and at most 5000 kept, so 2000 or more must be dropped. The
    // position lines come last and must survive, which shows that the oldest lines go first.
    EXPECT_GE(d["logDropped"].get<size_t>(), 2000u);
    // The log's share of the dump stays small, however large the city grows.
    EXPECT_LT(d["log"].dump().size(), 1u << 20);
    size_t positionLines = 0;
    // Each match adds one; the expected two are one line for the player and one for the car.
    for (const auto& l : d["log"]) positionLines += l["text"] == "save_player_position" || l["text"] == "save_car_position";
    EXPECT_EQ(positionLines, 2u);
    // The account counts every line written, kept or not.
    EXPECT_NE(r.out.find("(7000 errors)"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("[error] script " + scriptFile + ":7000: no object matches 'Nobody'"), std::string::npos);
    EXPECT_EQ(r.err.find("save_player_position"), std::string::npos);

    struct Case {
        std::vector<std::string> extra;
        const char* userFile;
        bool shown;
    };
    // The last row sets the two against each other: --verbose wins over a user file that asks for
    // errors only.
    const Case cases[] = {
        {{}, nullptr, false},
        {{"--verbose"}, nullptr, true},
        {{}, R"({"log": {"level": "info"}})", true},
        {{"--verbose"}, R"({"log": {"level": "error"}})", true},
    };
    for (const Case& c : cases) {
        // Otherwise a level set by an earlier case would carry over into a case that has no user
        // file.
        std::filesystem::remove(userSettings());
        if (c.userFile) {
            std::filesystem::create_directories(userSettings().parent_path());
            tvtest::writeFile(userSettings(), c.userFile);
        }
        // Three seconds, because the position lines looked for are written only at 2.5 s.
        const ProcessResult v = run(city(c.extra, "3"));
        ASSERT_EQ(v.exitCode, 0) << v.err;
        EXPECT_EQ(v.err.find("[info] save_player_position") != std::string::npos, c.shown)
            << (c.userFile ? c.userFile : "") << " " << (c.extra.empty() ? "" : c.extra[0]) << ": " << v.err;
    }
}
