// Rewarded videos: the label and its countdown, exactly 400 money per video watched to its end,
// the rewarded pause, which source is asked, and the reload after a failed Orbi load.
#include "ads_fixture.h"

namespace {

using tvtest::AdsTest;

// Reads the static counter of the garage controller. The saved amount under "moneys_save" is a
// separate value, which the tests check on its own.
struct Rewarded : AdsTest {
    int money() const { return tv::Garage_controller::moneys; }
};

TEST_F(Rewarded, AFinishedVideoPays400OnceAndStartsTheCountdown) {
    build();
    decide(kGlobal);
    EXPECT_EQ(watch->text, "Unavailable");
    controller->First_Load_Rewarded_AD();
    run(0.3);
    EXPECT_TRUE(logged("Ad Loaded: main_rewarded_android"));
    EXPECT_EQ(watch->text, "WATCH");
    // The pause is measured as a difference, so whatever the timer held before the video does not
    // matter.
    const float pauseBefore = controller->global_timer;
    controller->ShowRewardedAD();
    run(0.1);
    EXPECT_EQ(money(), 400);
    // The reward has to reach the store in the same step as the counter, or the money would be
    // lost on leaving the game.
    EXPECT_EQ(store->GetInt("moneys_save"), 400);
    EXPECT_EQ(logCount("+400 moneys"), 1);
    EXPECT_TRUE(logged("Orbi Ads Rewarded Ad Completed"));
    // The 0.2 leaves room for the time that passed in the run above.
    EXPECT_NEAR(controller->global_timer, pauseBefore + 16, 0.2);
    EXPECT_EQ(watch->text, "Wait: 30");
    run(1);
    EXPECT_EQ(watch->text, "Wait: 29");
    // Presses during the countdown do nothing; at 0.4 s left a press acts.
    controller->ShowRewardedAD();
    run(0.2);
    EXPECT_EQ(money(), 400);
    run(28.5);
    // The two asserts pin the moment of the next press: less than half a second is left but the
    // countdown is not over. The second 400 therefore shows that a press already counts shortly
    // before zero.
    ASSERT_LT(controller->timer, 0.5f);
    ASSERT_GT(controller->timer, 0.0f);
    controller->ShowRewardedAD();
    run(0.2);
    EXPECT_EQ(money(), 800);
    EXPECT_EQ(logCount("+400 moneys"), 2);
}

TEST_F(Rewarded, AVideoClosedEarlyPaysNothingAndStartsNoPause) {
    ads().simulation().rewardedFinished = false;
    build();
    decide(kGlobal);
    controller->First_Load_Rewarded_AD();
    run(0.3);
    controller->ShowRewardedAD();
    run(0.3);
    // The video did play, so the missing money comes from closing it early and not from a failed
    // show.
    EXPECT_EQ(ads().shownCount(), 1);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(controller->timer, 0);
    // The key is absent, not zero: without a reward nothing is saved at all.
    EXPECT_FALSE(store->HasKey("moneys_save"));
}

TEST_F(Rewarded, RegionalPrimaryWithNothingLoadedFirstLoadsOrbi) {
    ads().simulation().regionalRewardedFill = false;
    build(1);
    decide(kRegional);
    controller->First_Load_Rewarded_AD();
    run(0.3);
    EXPECT_TRUE(logged("HandleRewardedAdFailedToLoad event received with message: "
                       "Ad request completed successfully, but there are no ads available."));
    EXPECT_EQ(watch->text, "Недоступно");
    controller->ShowRewardedAD();  // only loads the Orbi placement
    run(0.3);
    EXPECT_EQ(ads().shownCount(), 0);
    EXPECT_EQ(watch->text, "СМОТРЕТЬ");
    // The placement that the first press loaded is ready now, so this second press plays it and
    // pays.
    controller->ShowRewardedAD();
    run(0.2);
    EXPECT_EQ(money(), 400);
}

TEST_F(Rewarded, TheRegionalRewardPays400WhateverAmountItReports) {
    ads().simulation().regionalRewardAmount = 7;
    build();
    decide(kRegional);
    controller->First_Load_Rewarded_AD();
    run(0.3);
    EXPECT_TRUE(logged("Yandex rewarded loaded"));
    controller->ShowRewardedAD();
    run(0.3);
    // The reported 7 appears only in the log line below; the amount paid stays 400.
    EXPECT_EQ(money(), 400);
    // The spelling "amout" is part of the logged text, so changing it in one place breaks the
    // match.
    EXPECT_TRUE(logged("HandleRewarded event received: amout = 7, type = reward"));
    EXPECT_TRUE(logged("HandleRewardedAdDismissed event received"));
    // A new regional video is requested after the reward.
    EXPECT_EQ(logCount("Yandex rewarded loaded"), 2);
}

TEST_F(Rewarded, GlobalPrimaryWithOrbiFailedUsesTheRegionalAdOrOrbiAnyway) {
    ads().simulation().regionalRewardedFill = false;
    build();
    decide(kGlobal);
    // Set by hand to steer the choice to the regional ad although the global source is primary.
    // With the regional fill off, that ad has nothing to show either.
    controller->orbi_failed = true;
    controller->First_Load_Rewarded_AD();
    run(0.3);
    // Nothing regional loaded: the Orbi placement is shown anyway (it has not loaded either).
    controller->ShowRewardedAD();
    run(0.2);
    EXPECT_TRUE(logged("Rewarded Ad is not ready yet"));
    EXPECT_TRUE(logged("Error showing Ad Unit main_rewarded_android: NOT_READY - the placement has not loaded"));
    EXPECT_EQ(money(), 0);
}

TEST_F(Rewarded, TheFirstLoadActsOnce) {
    build();
    decide(kGlobal);
    controller->First_Load_Rewarded_AD();
    controller->First_Load_Rewarded_AD();
    run(0.3);
    EXPECT_EQ(logCount("Ad Loaded: main_rewarded_android"), 1);
    // The first call clears this flag and the second finds it cleared, which is why only one load
    // is logged.
    EXPECT_FALSE(controller->first_load_ad);
}

TEST_F(Rewarded, AFailedOrbiLoadIsRetriedWithoutRecursingWhenReportedInsideTheCall) {
    for (const bool inside : {false, true}) {
        TearDown();
        SetUp();
        ads().simulation().orbiRewardedFill = false;
        // When true, the failure is reported before the load call has returned. Retrying directly
        // from that report would nest one load inside another without end, so the run below gets
        // through only if the retry waits.
        ads().simulation().orbiFailsInsideLoad = inside;
        build();
        decide(kGlobal);
        controller->First_Load_Rewarded_AD();
        run(1);
        // Still retrying, silently, and nothing else happened.
        EXPECT_FALSE(controller->orbi_rewarded_video_ready);
        EXPECT_FALSE(logged("Ad Loaded: main_rewarded_android"));
        // No new load is asked for here. The placement can become ready only because the retries
        // are still going on.
        ads().simulation().orbiRewardedFill = true;
        run(0.3);
        EXPECT_TRUE(controller->orbi_rewarded_video_ready) << inside;
    }
}

}  // namespace
