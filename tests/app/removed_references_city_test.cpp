// The shipped city through the real binary, where objects that other components point at are
// removed: drops found in an earlier run, the opening blackout. Every later read of those
// references (the game's own, the state dump's) must see null; under the sanitizers a stale
// read fails the run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/torvik_run.h"
#include "platform/store/save_store.h"

using nlohmann::json;

namespace {

using tvtest::dumpedFields;
using tvtest::dumpedObject;

struct RemovedReferences : tvtest::TorvikRun {
    void expectCleanRun(const tvtest::ProcessResult& r) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    }
};

}  // namespace

TEST_F(RemovedReferences, DumpOfASaveWithFoundDropsNamesThemAsNull) {
    const std::string save = path("save.db");
    {
        auto store = tv::SaveStore::open({save});
        for (const char* key : {"unlock_wheel3_save", "unlock_wheel4_save", "unlock_wheel5_save", "unlock_spoiler2_save",
                                "unlock_spoiler3_save"})
            store->SetInt(key, 1);
        store->close();
    }
    const tvtest::ProcessResult r =
        run({"--headless", "--scene", "2", "--save", save, "--seconds", "0.5", "--dump", path("state.json")});
    expectCleanRun(r);
    const json d = dump("state.json");
    const json* drops = dumpedFields(d, "Drop_controller", "Drop_controller");
    ASSERT_TRUE(drops) << "no Drop_controller in the dump";
    for (const char* name : {"drop_wheel03", "drop_wheel04", "drop_wheel05", "drop_spoiler02", "drop_spoiler03"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(drops->contains(name));
        EXPECT_TRUE((*drops)[name].is_null()) << (*drops)[name];
    }
    EXPECT_FALSE(dumpedObject(d, "Drops/Drop_wheel03"));
    EXPECT_FALSE(dumpedObject(d, "Drops/Drop_spoiler03"));
}

TEST_F(RemovedReferences, DropPickedUpInPlayReadsAsNullInTheSameRun) {
    // The player walks into the first wheel drop.
    const std::string script = file("pick.txt", "at 1 place Player 1090 20.9 1150\nat 2 dump " + path("picked.json") +
                                                    "\nat 2.5 quit\n");
    expectCleanRun(run({"--headless", "--scene", "2", "--save", path("save.db"), "--seconds", "20", "--script", script}));
    const json d = dump("picked.json");
    EXPECT_EQ(d["store"]["unlock_wheel3_save"]["value"], 1);
    EXPECT_FALSE(dumpedObject(d, "Drops/Drop_wheel03"));
    const json* drops = dumpedFields(d, "Drop_controller", "Drop_controller");
    ASSERT_TRUE(drops);
    EXPECT_TRUE((*drops)["drop_wheel03"].is_null()) << *drops;
    EXPECT_EQ((*drops)["drop_wheel04"], "Drops/Drop_wheel04");
}

// The opening blackout removes itself after two seconds of play. It once shared its image with the
// garage's fade, and going in and out of the garage around that moment, twice, used the image after
// it was freed; the sequence stays as a guard, whichever image the garage holds.
TEST_F(RemovedReferences, GarageInAndOutTwiceAroundTheBlackoutsRemoval) {
    const std::string enter = "call Garage_controller Garage_controller button_garage_enter\n";
    const std::string leave = "call GarageCanvas/ui_mainpanel/button_back_to_game Button Click\n";
    const std::string script = file("garage.txt", "at 1 " + enter + "at 1.5 " + leave + "at 2 dump " + path("first.json") +
                                                      "\nat 3 " + enter + "at 3.5 " + leave + "at 4.5 " + enter +
                                                      "at 5 " + leave + "at 6 dump " + path("second.json") +
                                                      "\nat 6.5 quit\n");
    const tvtest::ProcessResult r = run({"--headless", "--scene", "2", "--save", path("save.db"), "--seconds", "20",
                                         "--script", script, "--dump", path("end.json")});
    expectCleanRun(r);

    for (const char* name : {"first.json", "second.json", "end.json"}) {
        SCOPED_TRACE(name);
        const json d = dump(name);
        const json* garage = dumpedFields(d, "Garage_controller", "Garage_controller");
        ASSERT_TRUE(garage);
        // Null once the image is gone, else the image ("path#Image") of an object that is still there.
        const json& image = (*garage)["blackout_game"];
        if (!image.is_null()) {
            const std::string ref = image.get<std::string>();
            EXPECT_TRUE(dumpedObject(d, ref.substr(0, ref.find('#')))) << ref;
        }
        for (const auto& line : d["log"]) EXPECT_NE(line["level"], "error") << line["text"];
    }
    // The opening blackout is gone by the second visit, the garage's fade stays, and the game is
    // back in the city after it.
    const json second = dump("second.json");
    EXPECT_FALSE(dumpedObject(second, "UI_game/blackout_start"));
    EXPECT_TRUE(dumpedObject(second, "UI_game/blackout_game"));
    const json* ui = dumpedObject(second, "UI_game");
    ASSERT_TRUE(ui);
    EXPECT_EQ((*ui)["activeSelf"], true);
}
