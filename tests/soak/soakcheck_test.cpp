// The soak's store judge (tools/soakcheck): a save that lost, changed or gained a write fails it,
// and so does a run whose store never moved, so a long soak cannot pass on a broken comparison.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

#include "support/test_support.h"

using nlohmann::json;

namespace {

json entry(const char* type, json value) { return {{"type", type}, {"value", std::move(value)}}; }

/// The store of a run that bought: what the soak's final dump holds.
json boughtStore() {
    return {{"moneys_save", entry("int", 1221)},          {"goldparts_save", entry("int", 0)},
            {"my_color_save", entry("int", 5)},           {"random_color_r_save", entry("float", 69)},
            {"random_color_g_save", entry("float", 51.5)}, {"player_posX", entry("float", 1055.0055)},
            {"playername_save", entry("string", "Иван")}};
}

struct Judged {
    int code;
    std::string said;
};

Judged judge(const tvtest::TempDir& dir, const json& final, const json& reread, const json* first = nullptr) {
    const auto write = [&](const char* name, const json& store) {
        tvtest::writeFile(dir / name, json{{"frame", 10}, {"time", 0.5}, {"store", store}}.dump());
        return "'" + (dir / name).string() + "'";
    };
    std::string cmd = "'" TORVIK_SOAKCHECK "' store " + write("final.json", final) + " " + write("reread.json", reread);
    if (first) cmd += " " + write("first.json", *first);
    cmd += " > '" + (dir / "said.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tvtest::readFile(dir / "said.txt")};
}

TEST(SoakCheck, EveryDifferenceBetweenTheFinalStoreAndTheSaveFailsIt) {
    struct Case {
        const char* what;
        void (*spoil)(json& reread);
        const char* said;  // nullptr: the check holds
    };
    const Case cases[] = {
        {"the same store", [](json&) {}, nullptr},
        {"a value read back otherwise", [](json& s) { s["moneys_save"]["value"] = 1222; },
         R"(lost write: moneys_save = {"type":"int","value":1221} reads back as {"type":"int","value":1222})"},
        {"a float off by its last digit", [](json& s) { s["player_posX"]["value"] = 1055.0056; }, "lost write: player_posX"},
        {"a key the save lacks", [](json& s) { s.erase("my_color_save"); }, "lost write: my_color_save = "},
        {"the type changed", [](json& s) { s["my_color_save"]["type"] = "float"; }, "lost write: my_color_save"},
        {"a text changed", [](json& s) { s["playername_save"]["value"] = "Иван "; }, "lost write: playername_save"},
        {"a key the run never wrote", [](json& s) { s["stray_save"] = entry("int", 3); },
         "unexpected key in the save: stray_save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tvtest::TempDir dir;
        json reread = boughtStore();
        c.spoil(reread);
        const Judged j = judge(dir, boughtStore(), reread);
        EXPECT_EQ(j.code, c.said ? 1 : 0) << j.said;
        if (c.said) {
            EXPECT_NE(j.said.find(c.said), std::string::npos) << j.said;
        }
        EXPECT_NE(j.said.find("store: 7 keys compared"), std::string::npos) << j.said;
    }
}

TEST(SoakCheck, ARunThatBoughtNothingOrStoppedBuyingFailsIt) {
    tvtest::TempDir dir;
    // Only positions were written: the comparison would hold, of a save the soak never bought in.
    const json idle = {{"player_posX", entry("float", 1)}, {"maincar_posX", entry("float", 2)}};
    Judged j = judge(dir, idle, idle);
    EXPECT_EQ(j.code, 1);
    EXPECT_NE(j.said.find("the run never wrote moneys_save: nothing was bought"), std::string::npos) << j.said;

    // The first cycle's store against the last: the positions moved, the wallet did not.
    json first = boughtStore();
    first["player_posX"]["value"] = 900;
    j = judge(dir, boughtStore(), boughtStore(), &first);
    EXPECT_EQ(j.code, 1);
    EXPECT_NE(j.said.find("the run stopped buying"), std::string::npos) << j.said;

    // Money spent and a colour drawn since then: it holds, and says what moved.
    first["moneys_save"]["value"] = 400;
    first["random_color_g_save"]["value"] = 12;
    j = judge(dir, boughtStore(), boughtStore(), &first);
    EXPECT_EQ(j.code, 0) << j.said;
    EXPECT_NE(j.said.find("3 changed since the first cycle: moneys_save player_posX random_color_g_save"), std::string::npos)
        << j.said;
}

TEST(SoakCheck, AMissingOrBrokenDumpIsNotAPass) {
    tvtest::TempDir dir;
    tvtest::writeFile(dir / "broken.json", "{\"store\": ");
    const std::string base = "'" TORVIK_SOAKCHECK "' store '" + (dir / "broken.json").string() + "' '";
    EXPECT_EQ(WEXITSTATUS(std::system((base + (dir / "broken.json").string() + "' 2>/dev/null").c_str())), 2);
    EXPECT_EQ(WEXITSTATUS(std::system((base + (dir / "none.json").string() + "' 2>/dev/null").c_str())), 2);
}

}  // namespace
