/*
 * Checks the life of a street coin: the roll that decides its kind, who may take it, what that
 * pays and saves, and when the next one appears. Rolls and waits are queued in random.next before
 * load() builds a new engine over the same store. Triggers are called directly with a tagged body,
 * and a frame must then pass before the taken coin is gone.
 */
#include <vector>

#include "city/economy_fixture.h"
#include "city/money_spawn_point.h"
#include "city/moneta.h"
#include "platform/anim/spin_animation.h"
#include "platform/audio/audio_source.h"

using namespace tv;

namespace {

struct Coins : tvtest::EconomyTest {
    /// Loads with the first coin's roll (and any later one) given.
    void loadWithRolls(std::deque<int> rolls) {
        // Keyed by the range the draw asks for. The last value of the list repeats, so {50}
        // answers 50 to later rolls too.
        random.next[{1, 98}] = std::move(rolls);
        load();
        frame();  // the coin's own first frame
    }
    MoneySpawnPoint& point() { return *component<MoneySpawnPoint>("Spawn"); }
    // Looked up anew on each call, since load() replaces the whole scene and a taken coin is
    // destroyed; null means the point holds none.
    moneta* coin() { return point().this_money ? point().this_money->getComponent<moneta>() : nullptr; }
    std::vector<moneta*> coins() { return scene().findComponents<moneta>(); }
};

TEST_F(Coins, TheRollDecidesWhatTheCoinIsAndItShowsOnlyNearTheCamera) {
    struct Case {
        int roll;
        bool kept, money, gold;
    };
    // The values sit on the edges: at 20 no coin stays, 21 and 97 are money, 98 is gold.
    const Case cases[] = {{1, false, false, false}, {20, false, false, false}, {21, true, true, false},
                          {60, true, true, false},  {97, true, true, false},   {98, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        loadWithRolls({c.roll});
        frame();  // a removal takes effect at the end of the frame
        // Fatal on a mismatch, because the lines below dereference coin().
        ASSERT_EQ(coin() != nullptr, c.kept);
        if (!c.kept) {
            EXPECT_TRUE(coins().empty());
            continue;
        }
        EXPECT_EQ(coin()->random_chance, static_cast<float>(c.roll));
        EXPECT_EQ(coin()->money_change, c.money);
        EXPECT_EQ(coin()->crystal_change, c.gold);
        // The camera starts 500 m away: nothing shows and the animation stands still.
        run(1.0);
        for (const char* part : {"Money", "Gold", "Money_glow", "Gold_glow"}) EXPECT_FALSE(coin()->gameObject().findChild(part)->activeSelf());
        EXPECT_FALSE(coin()->myAnim->enabled());
        // One metre to either side of z -100, the camera first reveals the coin and then hides it;
        // each move gets 0.85 s to take effect.
        camera().setPosition({0, 2, -99});
        run(0.85);
        EXPECT_EQ(coin()->moneymodel->activeSelf(), c.money);
        EXPECT_EQ(coin()->moneyLight->activeSelf(), c.money);
        EXPECT_EQ(coin()->goldpartmodel->activeSelf(), c.gold);
        EXPECT_EQ(coin()->goldpartLight->activeSelf(), c.gold);
        EXPECT_TRUE(coin()->myAnim->enabled());
        camera().setPosition({0, 2, -101});
        run(0.85);
        EXPECT_FALSE(coin()->moneymodel->activeSelf() || coin()->goldpartmodel->activeSelf());
        EXPECT_FALSE(coin()->myAnim->enabled());
    }
}

TEST_F(Coins, OnlyThePlayerAndTheCarTakeAndAHiddenCoinStillPays) {
    struct Case {
        const char* tag;
        int roll, amount;
        int money, gold;  // what the wallet gains
    };
    const Case cases[] = {{"Player", 50, 20, 20, 0}, {"Vehicle", 50, 54, 54, 0}, {"Player", 98, 33, 0, 1},
                          {"Vehicle", 98, 33, 0, 1}, {"Human", 50, 30, 0, 0},   {"Untagged", 98, 30, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.roll));
        // load() keeps the store, so keys saved by the previous case would spoil the HasKey
        // checks.
        store->DeleteAll();
        random.next[{20, 54}] = {c.amount};
        loadWithRolls({c.roll});
        // Set after loading, which resets shared fields. A Player with amount 20 ends at 120, a
        // Vehicle with 54 at 154; gold adds 1 whatever the amount.
        Garage_controller::moneys = 100;
        ASSERT_NE(coin(), nullptr);
        ASSERT_FALSE(coin()->moneymodel->activeSelf() || coin()->goldpartmodel->activeSelf()) << "far from the camera";
        coin()->onTriggerEnter(body(c.tag));
        const bool taken = c.money + c.gold > 0;
        EXPECT_EQ(Garage_controller::moneys, 100 + c.money);
        EXPECT_EQ(Garage_controller::gold_parts, c.gold);
        EXPECT_EQ(store->HasKey("moneys_save"), c.money > 0);
        if (c.money) {
            EXPECT_EQ(store->GetInt("moneys_save"), 100 + c.money);
        }
        EXPECT_EQ(store->HasKey("goldparts_save"), c.gold > 0);
        frame();
        EXPECT_EQ(coin() == nullptr, taken);
        // The pickup leaves its sound where the coin was, for one second.
        GameObject* ring = scene().find("Pickup");
        ASSERT_EQ(ring != nullptr, taken);
        if (!taken) continue;
        EXPECT_EQ(ring->getComponent<AudioSource>()->clip, "coin");
        EXPECT_EQ(ring->getComponent<AudioSource>()->playCount, 1);
        run(1.05);
        EXPECT_EQ(scene().find("Pickup"), nullptr);
    }
}

TEST_F(Coins, TwoBodiesInOneStepTakeTheCoinOnce) {
    random.next[{20, 54}] = {40};
    loadWithRolls({50});
    coin()->onTriggerEnter(body("Vehicle"));
    // No frame runs between the two calls, so the coin is still there for the second; paying twice
    // would give 80.
    coin()->onTriggerEnter(body("Player"));
    EXPECT_EQ(Garage_controller::moneys, 40);
}

TEST_F(Coins, ATakenCoinComesBackBetween111And130SecondsLater) {
    // The point looks for its coin every 6..10 s; once gone the timer starts at 0..9 and the
    // coin comes back at 120. The extremes: taken just before a look with the timer at 9, and
    // just after one with the timer at 0.
    struct Case {
        double takeAt;
        int timerStart;
        double delay;
    };
    // Looks come 10 s apart. Taken at 9.95 and missed at 10, a timer at 9 needs 111 s more: back
    // at 121, 111.05 later. Taken at 10.05 and missed at 20, a timer at 0 needs 120: back at 140,
    // 129.95 later.
    const Case cases[] = {{9.95, 9, 111.05}, {10.05, 0, 129.95}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.takeAt);
        random.next[{6, 10}] = {10};
        random.next[{0, 9}] = {c.timerStart};
        loadWithRolls({50});
        run(c.takeAt - now());
        const double taken = now();
        coin()->onTriggerEnter(body("Player"));
        frame();
        while (!coin() && now() < taken + 200) frame();
        EXPECT_NEAR(now() - taken, c.delay, 0.05);
    }
    // Drawn at random, it always lands inside those bounds.
    random.next.clear();
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        random.reseed(seed);
        // Keeps each coin a money one, leaving the timing to chance.
        random.next[{1, 98}] = {50};
        load();
        frame();
        run(random.range(0.0f, 20.0f));
        const double taken = now();
        coin()->onTriggerEnter(body("Player"));
        frame();
        while (!coin() && now() < taken + 200) frame();
        EXPECT_GE(now() - taken, 111 - 0.05) << seed;
        EXPECT_LE(now() - taken, 130 + 0.05) << seed;
    }
}

TEST_F(Coins, ACoinThatNeverAppearedIsReplacedOnce) {
    // The first roll, 10, removes the coin; 50 then serves its replacement and any later one.
    loadWithRolls({10, 50});
    frame();
    EXPECT_TRUE(coins().empty());
    size_t most = 0;
    int appeared = 0;
    bool had = false;
    for (int i = 0; i < 300 * 60; ++i) {
        frame();
        const size_t n = coins().size();
        most = std::max(most, n);
        // Counts only the change from no coin to some; a second coin beside the first would show
        // in most instead.
        if (n && !had) ++appeared;
        had = n > 0;
    }
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(appeared, 1);
    EXPECT_FALSE(point().new_spawn);
}

}  // namespace
