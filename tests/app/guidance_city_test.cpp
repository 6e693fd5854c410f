// The shipped city's guidance and advertising, run by the game itself: the prompts of a new
// game, an interstitial after getting in, the shop's rewarded video and the rating terminal.
#include <gtest/gtest.h>

#include <string>

#include "app/torvik_run.h"

namespace {

using tvtest::TorvikRun;
using nlohmann::json;

// Plays the shipped city headless, one scripted session per call of play, and judges it afterwards
// by the JSON dumps the script asked for. The helpers read such a dump: label texts by path, log
// lines by exact text, objects by name. Calls of play within a test that name the same save
// continue one game, so a test can check what an earlier run left behind. The dumps must be
// scheduled before the run's length is up, or there is nothing to read.
struct GuidanceCity : TorvikRun {
    /// A headless run of the city on `save` with a settings overlay, playing `script`.
    tvtest::ProcessResult play(const std::string& save, const std::string& script, double seconds,
                               const json& settings = json::object()) {
        return run({"--headless", "--scene", "2", "--save", path(save), "--seconds", std::to_string(seconds), "--settings",
                    file("overlay.json", settings.dump()), "--script", file("script.txt", script)});
    }
    static std::string labelText(const json& d, const std::string& labelPath) {
        for (const json& l : d["labels"])
            if (l["path"] == labelPath) return l["text"];
        return "<none>";
    }
    // Counts only log entries whose entire text equals `line`; a longer entry containing it adds
    // nothing.
    static int logCount(const json& d, const std::string& line) {
        int n = 0;
        for (const json& l : d["log"]) n += l["text"] == line;
        return n;
    }
    // Looks at the bare name, not the path or the active flags, so an object that is present but
    // switched off still counts.
    static bool hasObject(const json& d, const std::string& name) {
        for (const json& o : d["objects"])
            if (o["name"] == name) return true;
        return false;
    }
};

TEST_F(GuidanceCity, ANewGameShowsTheStartPromptThenTheCarPromptOnce) {
    ASSERT_EQ(play("save.db",
                   "at 2 dump " + path("start.json") + "\n"
                   "at 3 place tag:Player 1040 20.9 1076\n"
                   "at 5 dump " + path("car.json") + "\n",
                   5.5)
                  .exitCode,
              0);
    const json start = dump("start.json"), car = dump("car.json");
    EXPECT_EQ(labelText(start, "UI_game/prompt_window/prompt_name_text"), "Welcome to the city!");
    EXPECT_TRUE((*tvtest::dumpedObject(start, "UI_game/prompt_window"))["activeSelf"].get<bool>());
    EXPECT_EQ(labelText(car, "UI_game/prompt_window/prompt_name_text"), "Your car");
    // These keys are what the second run on the same save starts from; only their presence is
    // checked, not their values.
    EXPECT_TRUE(car["store"].contains("startPrompt_save"));
    EXPECT_TRUE(car["store"].contains("nearcarPrompt_save"));
    // A continued game: both triggers remove themselves at the start.
    ASSERT_EQ(play("save.db", "at 0.5 dump " + path("again.json") + "\n", 0.6).exitCode, 0);
    const json again = dump("again.json");
    EXPECT_FALSE(hasObject(again, "PromptTrigger_prompt_start"));
    EXPECT_FALSE(hasObject(again, "PromptTrigger_prompt_car"));
    // The first run did have the car trigger under this name, so its absence from the second dump
    // means removal and not a misspelt name.
    EXPECT_TRUE(hasObject(start, "PromptTrigger_prompt_car"));
}

TEST_F(GuidanceCity, GettingInTheCarAgainAndAgainLeadsToAnInterstitialUnderThePause) {
    std::string script;
    // A get-in shows an ad on one draw in three: twenty get-ins miss them all once in 3,000 cities.
    for (int i = 0; i < 20; ++i) {
        // Each round takes eight seconds of game time, four in the car and four out. The last one
        // (i = 19) gets in at 170 and out at 174, which leaves five seconds before the dump at
        // 179.
        script += "at " + std::to_string(18 + 8 * i) + " call GameControl GameControl GetInVehicle\n";
        script += "at " + std::to_string(22 + 8 * i) + " call GameControl GameControl GetOutVehicle\n";
    }
    script += "at 179 dump " + path("ads.json") + "\n";
    // The run's length counts frames, the script's times the game's clock, which stops under an ad.
    ASSERT_EQ(play("save.db", script, 220, {{"ads", {{"simulated", {{"showSeconds", 2}}}}}}).exitCode, 0);
    // The dump carries both clocks: "frame" runs on under an ad while "time" stands still, so
    // frame / 60 minus time is the length of the pauses.
    const json d = dump("ads.json");
    // The first ad is the global network's, shown as soon as it loaded; then one after getting in.
    bool afterGetIn = false, shownAfter = false;
    int shown = 0;
    // Relies on the log being in order: the flag stays set from the first get-in on, so an ad
    // logged before it raises the count but not shownAfter.
    for (const json& l : d["log"]) {
        const std::string t = l["text"];
        if (t == "ads_get_in_car") afterGetIn = true;
        if (t.find("on screen, game paused") != std::string::npos) {
            ++shown;
            shownAfter = shownAfter || afterGetIn;
        }
    }
    EXPECT_TRUE(afterGetIn);
    EXPECT_TRUE(shownAfter);
    // One for the opening ad and one for a get-in. With exactly two, the clocks must differ by
    // more than 2 * 2 - 0.5 = 3.5 seconds.
    EXPECT_GE(shown, 2);
    // Each ad held the game still for its two seconds.
    EXPECT_GT(d["frame"].get<double>() / 60 - d["time"].get<double>(), 2 * shown - 0.5);
}

TEST_F(GuidanceCity, TheShopsRewardedSlotPays400Once) {
    const std::string slot = "GarageCanvas/ui_shoppanel/shop_slot1/button_shop_slot1";
    // Two presses two seconds apart: the second must not pay again, since the slot is by then
    // counting down.
    ASSERT_EQ(play("save.db",
                   "at 1 call Garage_controller Garage_controller button_garage_enter\n"
                   "at 3 call GarageCanvas/ui_mainpanel/button_menushop Button Click\n"
                   "at 5 dump " + path("ready.json") + "\n"
                   "at 6 call " + slot + " Button Click\n"
                   "at 8 call " + slot + " Button Click\n"
                   "at 10 dump " + path("paid.json") + "\n",
                   10.5)
                  .exitCode,
              0);
    const json ready = dump("ready.json"), paid = dump("paid.json");
    EXPECT_EQ(labelText(ready, "GarageCanvas/ui_shoppanel/shop_slot1/text_whatchvideo"), "WATCH");
    // An exact total on a fresh save: a second payout would make it 800.
    EXPECT_EQ(paid["store"]["moneys_save"]["value"], 400);
    EXPECT_EQ(logCount(paid, "+400 moneys"), 1);
    // The number left depends on the script's times, so moving the presses or the dump changes the
    // expected text.
    EXPECT_EQ(labelText(paid, "GarageCanvas/ui_shoppanel/shop_slot1/text_whatchvideo"), "Wait: 27");
}

TEST_F(GuidanceCity, AVideoClosedEarlyPaysNothingButTheNextPressShowsAnother) {
    const std::string slot = "GarageCanvas/ui_shoppanel/shop_slot1/button_shop_slot1";
    // With rewardedFinished false each simulated video ends without its reward. The presses are
    // four seconds apart, so each video is over before the next press.
    ASSERT_EQ(play("save.db",
                   "at 1 call Garage_controller Garage_controller button_garage_enter\n"
                   "at 3 call GarageCanvas/ui_mainpanel/button_menushop Button Click\n"
                   "at 6 call " + slot + " Button Click\n"
                   "at 10 call " + slot + " Button Click\n"
                   "at 14 call " + slot + " Button Click\n"
                   "at 17 dump " + path("skipped.json") + "\n",
                   17.5, {{"ads", {{"simulated", {{"rewardedFinished", false}}}}}})
                  .exitCode,
              0);
    const json d = dump("skipped.json");
    int shown = 0, notReady = 0;
    for (const json& l : d["log"]) {
        const std::string t = l["text"];
        // The closing line must match whole, while NOT_READY counts anywhere in a line, whatever
        // surrounds it.
        shown += t == "ads: ad closed early, game resumed";
        notReady += t.find("NOT_READY") != std::string::npos;
    }
    EXPECT_EQ(shown, 3) << "each press shows a video";
    EXPECT_EQ(notReady, 0);
    EXPECT_EQ(logCount(d, "+400 moneys"), 0);
    // Back to the offer and not "Wait: ...": a video without a reward starts no countdown.
    EXPECT_EQ(labelText(d, "GarageCanvas/ui_shoppanel/shop_slot1/text_whatchvideo"), "WATCH");
}

TEST_F(GuidanceCity, TheTerminalIsRatedThroughTheReviewSheetAndNeverPlacedAgain) {
    // This short run only finds out where the terminal stands, because the script's place command
    // needs coordinates as numbers.
    ASSERT_EQ(play("save.db", "at 0.2 dump " + path("placed.json") + "\n", 0.3).exitCode, 0);
    const json placed = dump("placed.json");
    const json* terminal = tvtest::dumpedObject(placed, "rating_terminal");
    ASSERT_NE(terminal, nullptr);
    const json& p = (*terminal)["position"];
    // Four units off along both x and z, about 5.7 from the terminal; the height is a fixed 20.9,
    // not the terminal's own.
    const std::string near = std::to_string(p[0].get<double>() + 4) + " 20.9 " + std::to_string(p[2].get<double>() + 4);
    // Same save as the first run, so the position read there still holds. The dump at 4 comes
    // before the rating at 4.5, to catch the panel while it still waits for an answer.
    ASSERT_EQ(play("save.db",
                   "at 1 place tag:Player " + near + "\n"
                   "at 4 dump " + path("near.json") + "\n"
                   "at 4.5 call type:Rating_terminal Rating_terminal ButtonReview\n"
                   "at 6 dump " + path("rated.json") + "\n",
                   6.5)
                  .exitCode,
              0);
    const json nearby = dump("near.json"), rated = dump("rated.json");
    EXPECT_TRUE((*tvtest::dumpedObject(nearby, "rating_terminal/UI_rating_terminal"))["activeSelf"].get<bool>());
    // Headless runs reach no network: the terminal offers the store page instead.
    EXPECT_EQ(logCount(nearby, "no connection"), 1);
    EXPECT_EQ(logCount(rated, "review: 5 stars given"), 1);
    EXPECT_EQ(labelText(rated, "rating_terminal/UI_rating_terminal/terminal_panel/text_dialog"),
              "Thanks! Your opinion is very important to us.");
    EXPECT_TRUE(rated["store"].contains("no_rating_save"));
    // A third start on the same save, now holding no_rating_save; the first run's dump showed the
    // terminal at this same moment, 0.2 seconds in.
    ASSERT_EQ(play("save.db", "at 0.2 dump " + path("gone.json") + "\n", 0.3).exitCode, 0);
    EXPECT_FALSE(hasObject(dump("gone.json"), "rating_terminal"));
}

}  // namespace
