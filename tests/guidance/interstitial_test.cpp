// The interstitial scheduler's draws and pause, the controller's fallbacks between the three
// sources (every combination ends with at most one ad), the first-ad rule and the one-time Orbi
// fallback, and the network adapters' reloads.
#include "ads_fixture.h"

namespace {

using tvtest::AdsTest;

struct Interstitials : AdsTest {};

TEST_F(Interstitials, TheSchedulerDrawsDecideWhoIsAsked) {
    struct Case {
        const char* moment;
        int draw;
        const char* source;  // null: nothing shown
    };
    // The rows sit on the edges of the ranges. In the car only 2 of the tried draws gives an ad.
    // For easy, 29 is the last global draw, 30 to 70 give nothing and 71 starts Orbi. For hard,
    // Orbi reaches up to 40 and the global network starts at 41.
    const Case cases[] = {
        {"car", 1, nullptr}, {"car", 2, "global network"}, {"car", 3, nullptr},
        {"easy", 29, "global network"}, {"easy", 30, nullptr}, {"easy", 70, nullptr}, {"easy", 71, "Orbi"},
        {"hard", 40, "Orbi"}, {"hard", 41, "global network"}, {"hard", 0, "Orbi"}, {"hard", 99, "global network"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        build();
        decide(kGlobal);
        // The timer counts down to the next permitted ad. Setting it to 0 removes the starting
        // pause, so the draw alone decides.
        controller->global_timer = 0;
        // Filled only after the loads have finished, so the scheduler's draw is the next to take
        // the number.
        random.next = {c.draw};
        const std::string m = c.moment;
        if (m == "car") rotator->Reclam_Get_in_car();
        // The easy and hard moments are static flags that the scheduler notices in a later frame,
        // while getting into the car is a call on the object.
        if (m == "easy") tv::rotator_reclam::reclam_on_easy = true;
        if (m == "hard") tv::rotator_reclam::reclam_on_hard = true;
        run(0.2);
        EXPECT_EQ(shown(), c.source ? 1 : 0) << c.moment << " " << c.draw;
        if (c.source) {
            EXPECT_EQ(shownBy(c.source), 1) << c.moment << " " << c.draw;
        }
        // A request is used up even when the draw gives no ad; a flag left standing would cause
        // another draw in the next frame.
        EXPECT_FALSE(rotator->reclam_on_car || tv::rotator_reclam::reclam_on_easy || tv::rotator_reclam::reclam_on_hard);
        if (m == "car") {
            EXPECT_TRUE(logged("ADS Random get in car" + std::to_string(c.draw)));
            // The second line appears only when the draw leads on to a request for an ad.
            EXPECT_EQ(logged("ads_get_in_car"), c.draw == 2);
        }
        if (m == "easy") {
            EXPECT_TRUE(logged(std::to_string(c.draw)));
        }
    }
}

TEST_F(Interstitials, ThePauseKeepsRequestsApartAndStartsAt17Seconds) {
    build();
    decide(kGlobal);
    // Getting in during the first 16.5 s never leads to an ad.
    random.next = {2};
    rotator->Reclam_Get_in_car();
    run(0.2);
    // The draw was a hit, as the log shows, but the controller still refuses because its starting
    // pause is running.
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(logged("ads_get_in_car"));
    // With the 0.5 s in decide() and the 0.2 s above, about 17.2 s have passed, just over the
    // starting pause of 17.
    run(16.5);
    controller->ShowADS();
    run(0.2);
    EXPECT_EQ(shown(), 1);
    EXPECT_GT(controller->global_timer, 16.5f);
    // The game stood still under the ad, so the pause counts from after it.
    run(15);
    // Only about 15 of the 17 s have gone by. Both ways of asking share one timer, so both are
    // refused.
    controller->ShowOrbiADS();
    controller->ShowADS();
    run(0.2);
    EXPECT_EQ(shown(), 1);
    // Brings the wait to about 17 s of game time, and the next request goes through.
    run(2);
    controller->ShowOrbiADS();
    run(0.2);
    EXPECT_EQ(shown(), 2);
}

TEST_F(Interstitials, EveryFallbackEndsWithAtMostOneAdAndItsPausesAdded) {
    // Each source is loaded, has nothing loaded yet, or (Orbi, global) has failed for the run.
    enum State { Loaded, NotLoaded, Failed };
    // Counts the rounds, 2 * 3 * 3 * 2 * 2 = 72, so a loop that skips a state is noticed.
    int combinations = 0;
    for (int primary : {kRegional, kGlobal})
        for (State orbi : {Loaded, NotLoaded, Failed})
            for (State global : {Loaded, NotLoaded, Failed})
                for (bool regional : {true, false})
                    for (bool viaOrbi : {false, true}) {
                        TearDown();
                        SetUp();
                        ads().simulation().orbiInterstitialFill = orbi == Loaded;
                        ads().simulation().globalFill = global == Loaded;
                        ads().simulation().regionalInterstitialFill = regional;
                        build();
                        decide(primary);
                        // Missing fills can make the controller change its network during
                        // decide(): when Orbi and the global network have both failed it moves to
                        // the regional one. The wanted start is therefore put back here.
                        controller->select_advert = primary;
                        // An empty fill may already have set these flags while loading. Writing
                        // them again separates NotLoaded, where the flag is false, from Failed,
                        // where it is true.
                        controller->orbi_failed = orbi == Failed;
                        controller->admob_failed = global == Failed;
                        controller->global_timer = 0;
                        // Only ads shown after this point count, so one that appeared while
                        // loading does not spoil the comparison.
                        const int before = shown();
                        const std::string what = "primary " + std::to_string(primary) + " orbi " + std::to_string(orbi) +
                                                 " global " + std::to_string(global) + " regional " +
                                                 std::to_string(regional) + (viaOrbi ? " ShowOrbiADS" : " ShowADS");
                        if (viaOrbi) controller->ShowOrbiADS();
                        else controller->ShowADS();
                        // Read before any frame runs, because the timer starts to fall with the
                        // next one.
                        const float pause = controller->global_timer;
                        run(0.2);
                        EXPECT_LE(shown() - before, 1) << what;
                        // A regional attempt adds 15 and an Orbi or global one 17. One attempt
                        // gives 15 or 17, and two give 15 + 17 = 32 or 17 + 17 = 34.
                        EXPECT_TRUE(pause == 15 || pause == 17 || pause == 32 || pause == 34) << what << ": " << pause;
                        ++combinations;
                    }
    EXPECT_EQ(combinations, 72);
}

TEST_F(Interstitials, TheDocumentedFallbacks) {
    struct Case {
        const char* what;
        int primary;
        bool orbi, global, regional;  // filled
        const char* source;
        float pause;
    };
    // The pause shows the path as well as its end: regional then Orbi is 15 + 17 = 32, global then
    // Orbi 17 + 17 = 34.
    const Case cases[] = {
        {"regional loaded", kRegional, true, true, true, "regional network", 15},
        {"regional not loaded: Orbi instead", kRegional, true, true, false, "Orbi", 32},
        {"global ready", kGlobal, true, true, true, "global network", 17},
        {"global not ready: Orbi instead", kGlobal, true, false, true, "Orbi", 34},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        ads().simulation().orbiInterstitialFill = c.orbi;
        ads().simulation().globalFill = c.global;
        ads().simulation().regionalInterstitialFill = c.regional;
        build();
        decide(c.primary);
        controller->select_advert = c.primary;
        // In the last row the empty global fill has marked that network as failed. Clearing the
        // flag tests the case "not ready" instead.
        controller->admob_failed = false;
        controller->global_timer = 0;
        controller->ShowADS();
        EXPECT_EQ(controller->global_timer, c.pause) << c.what;
        run(0.2);
        EXPECT_EQ(shown(), 1) << c.what;
        EXPECT_EQ(shownBy(c.source), 1) << c.what;
    }
}

TEST_F(Interstitials, TheFirstGlobalAdShowsAsSoonAsItLoadsAndTheNextIsLoadedAfterIt) {
    // Leaves the first-ad rule on, so the ad appears without ShowADS and in spite of the starting
    // pause.
    build(0, true);
    decide(kGlobal);
    EXPECT_EQ(shownBy("global network"), 1);
    EXPECT_FALSE(controller->first_ads);
    EXPECT_TRUE(logged("Showing interstitial ad ADMOB."));
    EXPECT_TRUE(logged("Interstitial ad full screen content opened."));
    EXPECT_TRUE(logged("Interstitial ad full screen content closed."));
    // One load for the ad shown and one started after it closed.
    EXPECT_EQ(logCount("Loading the interstitial ad."), 2);
    run(1);
    EXPECT_EQ(shown(), 1);  // later ones only on request
}

TEST_F(Interstitials, ARegionalFailureFallsBackToOrbiOncePerRun) {
    ads().simulation().regionalInterstitialFill = false;
    build(0, true);
    decide(kRegional);
    EXPECT_TRUE(logged("HandleInterstitialFailedToLoad event received with message: "
                       "Ad request completed successfully, but there are no ads available."));
    // The fallback does not come together with the failure: nothing is on screen at the end of
    // decide(), and Orbi appears during the next second.
    EXPECT_EQ(shown(), 0);
    run(1);
    EXPECT_EQ(shownBy("Orbi"), 1);
    EXPECT_TRUE(logged("Other Ad failed - show orbi first ads"));
    // The timer is still close to a full pause, so an ad requested now would have to wait.
    EXPECT_GT(controller->global_timer, 16);
    // A second regional failure in the same run adds nothing.
    controller->SelectRU_Advertisements();
    run(3);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(logCount("Other Ad failed - show orbi first ads"), 1);
}

TEST_F(Interstitials, BothOtherSourcesFailedSwitchesToTheRegionalNetwork) {
    ads().simulation().orbiInterstitialFill = false;
    ads().simulation().globalFill = false;
    build(0, true);
    decide(kGlobal);
    // Gives the regional network time to load, since it is asked only after the other two have
    // failed.
    run(0.5);
    EXPECT_TRUE(controller->orbi_failed);
    EXPECT_TRUE(controller->admob_failed);
    EXPECT_TRUE(logged("=>> load yandex ads..."));
    EXPECT_EQ(controller->select_advert, kRegional);
    // The ad appears without a request although the run began with the global network.
    EXPECT_EQ(shownBy("regional network"), 1);  // the first-ad rule again
    EXPECT_TRUE(logged("HandleInterstitialShown event received"));
    EXPECT_TRUE(logged("HandleInterstitialDismissed event received"));
    // Every such line has to be at error level. The loop says nothing about whether there is one.
    for (const tv::LogLine& l : log.lines()) {
        if (l.text.rfind("interstitial ad failed to load", 0) == 0) {
            EXPECT_EQ(l.level, tv::LogLevel::Error);
        }
    }
}

TEST_F(Interstitials, AnOrbiShowFailureIsOnlyLogged) {
    ads().simulation().orbiShowFails = true;
    build();
    decide(kGlobal);
    controller->global_timer = 0;
    controller->ShowOrbiADS();
    run(0.2);
    // A failure while showing is not passed on to another source, although the global network has
    // an ad loaded.
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(logged("Error showing Ad Unit main_interstitial_android: VIDEO_PLAYER_ERROR - simulated failure"));
}

TEST_F(Interstitials, TheGameStandsStillAndIsQuietUnderAnAd) {
    ads().simulation().showSeconds = 2;
    build();
    decide(kGlobal);
    controller->global_timer = 0;
    controller->ShowADS();
    run(0.1);
    // Taken while the ad is on screen, 0.1 s into its 2 s.
    const double t = engine->clock().time;
    EXPECT_EQ(engine->clock().timeScale, 0);
    EXPECT_TRUE(tv::AudioListener::pause);
    run(1);
    // Frames keep running for a second, but with a time scale of 0 the game clock does not move at
    // all.
    EXPECT_EQ(engine->clock().time, t);
    // Adds up to 2.3 s since the request, past the 2 s of the ad. Its length is thus not measured
    // in game time, which would never reach the end.
    run(1.2);
    EXPECT_EQ(engine->clock().timeScale, 1);
    EXPECT_FALSE(tv::AudioListener::pause);
    EXPECT_GT(engine->clock().time, t);
}

}  // namespace
