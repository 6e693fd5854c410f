/*
 * Runs the saved-game rules straight on a SaveStore, with no engine or scene. Each test writes raw
 * keys, calls a saved_game function and checks the value it returns or the entries left behind.
 * Wallet and pack reads are expected to correct values out of range, while the language read also
 * writes its result, so later reads depend on it.
 */
#include "core/saved_game.h"

#include <gtest/gtest.h>

#include "platform/store/save_store.h"

using namespace tv;

TEST(SavedGame, NewGameWipeKeepsOnlyTheRatingDismissal) {
    for (bool hadNoRating : {true, false}) {
        auto store = SaveStore::open({});
        store->SetInt("moneys_save", 500);
        store->SetFloat("language", 0);
        store->SetString("playername_save", "Ivan");
        // Five, not one, so the later check for 1 shows that the wipe sets the flag afresh instead
        // of carrying the old number over.
        if (hadNoRating) store->SetInt("no_rating_save", 5);
        saved_game::newGameWipe(*store);
        const auto entries = store->entries();
        if (hadNoRating) {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].key, "no_rating_save");
            EXPECT_EQ(store->GetInt("no_rating_save"), 1);
        } else {
            EXPECT_TRUE(entries.empty());
        }
    }
}

TEST(SavedGame, LoadingRules) {
    auto store = SaveStore::open({});
    EXPECT_EQ(saved_game::readWallet(*store, "moneys_save"), 0);
    store->SetInt("moneys_save", -50);
    EXPECT_EQ(saved_game::readWallet(*store, "moneys_save"), 0);
    store->SetInt("moneys_save", 2147483647);
    EXPECT_EQ(saved_game::readWallet(*store, "moneys_save"), 2147483647);
    // Packs are held to 0 through 20: 25 reads as 20, -3 as 0, and 7 passes unchanged.
    for (auto [stored, read] : {std::pair{25, 20}, {-3, 0}, {7, 7}}) {
        store->SetInt("secretpack_save", stored);
        EXPECT_EQ(saved_game::readSecretPacks(*store), read) << stored;
    }
}

TEST(SavedGame, LanguageDerivedFromTheSystemOnceThenStored) {
    const std::pair<const char*, float> cases[] = {{"ru", 1}, {"be", 1}, {"ro", 1}, {"uk", 1},
                                                   {"ru_RU.UTF-8", 1}, {"en", 0}, {"de", 0}, {"", 0}};
    for (auto [lang, expected] : cases) {
        auto store = SaveStore::open({});
        EXPECT_EQ(saved_game::readLanguage(*store, lang), expected) << lang;
        EXPECT_TRUE(store->HasKey("language"));
        // Once stored, the player's choice wins over the system.
        store->SetFloat("language", 1 - expected);
        EXPECT_EQ(saved_game::readLanguage(*store, lang), 1 - expected) << lang;
    }
    // After a new game the system language is asked again.
    auto store = SaveStore::open({});
    // A stored 0 disagrees with what "ru" gives, so reading 1 below shows that the wipe removed
    // the key.
    store->SetFloat("language", 0);
    saved_game::newGameWipe(*store);
    EXPECT_EQ(saved_game::readLanguage(*store, "ru"), 1);
}
