/*
 * Plays the house trade on the economy fixture: a dealer greets the player and, once the offer is
 * accepted, brings out three sellers, each with one home that pays income after the sale. A test
 * writes a profile to the store, calls load(), presses buttons and fires triggers by direct calls,
 * then reads texts, visibility, the wallet and saved keys. load() resets shared fields but keeps
 * the store, so the order matters: profile before load, wallet after it. A second load() over the
 * same store stands for a restart.
 */
#include <set>

#include "city/economy_fixture.h"
#include "city/house_sale.h"
#include "city/houses_sentence_buy.h"
#include "guidance/rotator_reclam.h"
#include "guidance/uigame_promt.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/text.h"

using namespace tv;

namespace {

// Indexed by home number from 1; the 0 only fills the unused place.
constexpr int kPrice[] = {0, 10000, 7000, 4000};

struct Houses : tvtest::EconomyTest {
    /// A player who picked a character and a name, in a language.
    void profile(int character, const std::string& name, float language) {
        // Has to precede load(), after which the texts already carry the name and language. In the
        // cases below, language 1 gives Russian and 0 English, and character 1 or 2 picks the
        // gendered wording.
        store->SetInt("sexual_character", character);
        store->SetString("playername_save", name);
        store->SetFloat("language", language);
    }
    houses_sentence_buy* dealer() { return component<houses_sentence_buy>("Dealer"); }
    std::string sellerPath(int n) { return "Sellers/House_sale_0" + std::to_string(n); }
    house_sale* seller(int n) { return component<house_sale>(sellerPath(n)); }
    // Dereferences the component without a check, so the path must still lead to a Text. The
    // object may be hidden: plates of unsold homes are read this way.
    std::string text(const std::string& path) { return component<Text>(path)->text; }
    std::string plate(int n) {
        return text("Homes/Home_" + std::to_string(n) + "/purchased_house" + std::to_string(n) + "/Plate");
    }
    bool owned(int n) { return shown("Homes/Home_" + std::to_string(n) + "/purchased_house" + std::to_string(n)); }
    /// Accepts the dealer's offer and lets the sellers start.
    void acceptOffer() {
        dealer()->ButtonUnderstand();
        frame();
    }
};

TEST_F(Houses, TheDealerGreetsByNameAsTheCharacterAndLanguageSay) {
    const std::string ruEnd = "! Я тебя раньше тут не видел, ты недавно переехал? В нашем городе как раз продается несколько домов.";
    // Differs from ruEnd only in the feminine verb ending; English needs a single ending for both
    // characters.
    const std::string ruEndWoman = "! Я тебя раньше тут не видел, ты недавно переехала? В нашем городе как раз продается несколько домов.";
    const std::string enEnd = "! I haven't seen you here before, have you recently moved here? Several houses are for sale in our city.";
    const struct {
        int character;
        float language;
        std::string greeting, button;
    } cases[] = {
        {1, 1, "Привет красавчик Ivan" + ruEnd, "понял"},
        {2, 1, "Привет красавица Ivan" + ruEndWoman, "поняла"},
        {1, 0, "Hello handsome Ivan" + enEnd, "understand"},
        {2, 0, "Hello beauty Ivan" + enEnd, "understand"},
        {0, 0, "", "understand"},  // no character chosen: no greeting
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.greeting);
        store->DeleteAll();
        profile(c.character, "Ivan", c.language);
        load();
        EXPECT_EQ(text("Dealer/Canvas/Panel_dialog/Text_dialog"), c.greeting);
        // The button waits for the player: onTriggerStay brings it up and onTriggerExit takes it
        // away.
        EXPECT_FALSE(shown("Dealer/Canvas/Button"));
        dealer()->onTriggerStay(body("Player"));
        EXPECT_TRUE(shown("Dealer/Canvas/Button"));
        EXPECT_EQ(text("Dealer/Canvas/Button/Text"), c.button);
        dealer()->onTriggerExit(body("Player"));
        EXPECT_FALSE(shown("Dealer/Canvas/Button"));
    }
    // A missing name leaves nothing between the beginning and the end.
    store->DeleteAll();
    profile(1, "", 0);
    load();
    // The greeting's own space stays before the exclamation mark, as in "Hello handsome !".
    EXPECT_EQ(text("Dealer/Canvas/Panel_dialog/Text_dialog"), "Hello handsome " + enEnd);
}

TEST_F(Houses, TheOwnersPlatesCarryTheName) {
    const struct {
        float language;
        const char* plates[3];
    } cases[] = {
        {1, {"Владелец дома: Ivan", "Квартира №15 Владелец: Ivan", "Комната №4 Проживает: Ivan"}},
        {0, {"House owner: Ivan", "Apartment No.15 Owner: Ivan", "Room No.4 Owner Ivan"}},
    };
    for (const auto& c : cases) {
        store->DeleteAll();
        profile(1, "Ivan", c.language);
        load();
        // Homes count from 1, the plates array from 0. None of the homes is owned here, so the
        // plates get their text whether or not they show.
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(plate(n), c.plates[n - 1]);
    }
}

TEST_F(Houses, AcceptingTheOfferSendsTheSellersOutAndTheDealerLeavesOnceTheCameraIsFar) {
    profile(1, "Ivan", 0);
    load();
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(shown(sellerPath(n)));
    camera().setPosition({0, 2, 10});
    // Lowered first, so that the true expected below can only come from accepting the offer.
    UIGame_promt::prompt_active = false;
    acceptOffer();
    EXPECT_TRUE(store->HasKey("sentence_buy_house_save"));
    EXPECT_TRUE(dealer()->sentence_buy_house);
    EXPECT_EQ(UIGame_promt::prompt_nomber, 2);
    EXPECT_TRUE(UIGame_promt::prompt_active);
    EXPECT_EQ(text("Dealer/Canvas/Panel_dialog/Text_dialog"),
              "Wait, now I mark them on your map ... That's it, done. I hope you find yourself a decent variant. See you again Ivan!");
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(shown(sellerPath(n)));
    // The player still standing there gets no second button.
    dealer()->onTriggerStay(body("Player"));
    EXPECT_FALSE(shown("Dealer/Canvas/Button"));
    // Close: the speech shows; farther than 20: it hides; farther than 40: the dealer goes.
    run(0.6);
    EXPECT_TRUE(shown("Dealer/Canvas/Panel_dialog"));
    camera().setPosition({0, 2, 30});
    // Ten seconds is almost four times the 2.6 s that suffice at 41, so a dealer still here at 30
    // is kept by the distance, not by want of time.
    run(10);
    ASSERT_NE(dealer(), nullptr);
    EXPECT_FALSE(shown("Dealer/Canvas/Panel_dialog"));
    camera().setPosition({0, 2, 41});
    run(2.6);
    EXPECT_EQ(find("Dealer"), nullptr);
}

TEST_F(Houses, AHomeIsBoughtWithExactlyItsPriceAndNotWithOneLess) {
    for (int n = 1; n <= 3; ++n) {
        // Six runs in all: home 1, for example, is tried with 10000, which leaves 0, and with
        // 9999, which stays untouched.
        for (int money : {kPrice[n], kPrice[n] - 1}) {
            SCOPED_TRACE(std::to_string(n) + ": " + std::to_string(money));
            const bool enough = money >= kPrice[n];
            store->DeleteAll();
            profile(1, "Ivan", 0);
            load();
            acceptOffer();
            Garage_controller::moneys = money;
            // No frame runs after the press, so s stays valid for the checks that follow.
            house_sale* s = seller(n);
            ASSERT_NE(s, nullptr);
            // Before a sale the stage equals the seller's number; 4 marks a closed deal.
            EXPECT_EQ(s->dialog_stage, n);
            s->onTriggerStay(body("Player"));
            EXPECT_TRUE(shown(sellerPath(n) + "/Canvas/Button"));
            const std::string price = n == 1 ? "10,000" : n == 2 ? "7,000" : "4,000";
            EXPECT_EQ(text(sellerPath(n) + "/Canvas/Button/Text"), enough ? "Buy for " + price : "Not enough money");
            // Both flags are shared, so they are cleared right before the press: a refusal must
            // raise the first, a purchase the second.
            rotator_reclam::reclam_on_easy = false;
            UIGame_promt::prompt_active = false;
            s->ButtonBuyHouse();
            const std::string key = "purchased_house" + std::to_string(n) + "_save";
            EXPECT_EQ(Garage_controller::moneys, enough ? 0 : money);
            EXPECT_EQ(store->HasKey(key), enough);
            EXPECT_EQ(store->HasKey("moneys_save"), enough);
            EXPECT_EQ(owned(n), enough);
            EXPECT_EQ(s->gameObject().getComponent<AudioSource>()->clip, enough ? "purchase" : "click");
            EXPECT_EQ(rotator_reclam::reclam_on_easy, !enough);
            EXPECT_EQ(UIGame_promt::prompt_active, enough);
            if (enough) {
                // Homes 1, 2 and 3 bring prompts 3, 4 and 5; prompt 2 belongs to the dealer's
                // offer.
                EXPECT_EQ(UIGame_promt::prompt_nomber, n + 2);
                EXPECT_EQ(s->dialog_stage, 4);
                EXPECT_EQ(text(sellerPath(n) + "/Canvas/Panel_dialog/Text_dialog"), "Great deal, here are your keys. Good by Ivan!");
                EXPECT_FALSE(shown(sellerPath(n) + "/Mission_round"));
                EXPECT_FALSE(shown(sellerPath(n) + "/Canvas/Button"));
                EXPECT_FALSE(s->gameObject().getComponent<BoxCollider>()->enabled()) << "the button never comes back";
            } else {
                EXPECT_TRUE(shown(sellerPath(n) + "/Canvas/Button")) << "the button stays";
            }
        }
    }
}

TEST_F(Houses, TheSellersOfferInBothLanguages) {
    const struct {
        float language;
        int home;
        const char* begin;
        const char* endPart;
    } cases[] = {
        {1, 1, "Рад тебя видеть Ivan! Предпочитаешь загородную жизнь?", "он будет приносить тебе 100 денег."},
        {1, 2, "Рад тебя видеть Ivan! Центр города", "она будет приносить тебе 60 денег."},
        {1, 3, "Рад тебя видеть Ivan! Хм, вариант для не слишком богатых людей", "она будет приносить тебе 40 денег."},
        {0, 1, "I'm glad to see you Ivan! Do you prefer country life?", "it will bring you 100 money."},
        {0, 2, "I'm glad to see you Ivan! City center", "This apartment is being sold for 7000. Every minute you are in the game, it will bring you 60 money."},
        {0, 3, "I'm glad to see you Ivan! Hmm, this is for not rich people, a dorm room for 4000.", "it will bring you 40 money."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.begin);
        store->DeleteAll();
        profile(2, "Ivan", c.language);
        load();
        acceptOffer();
        const std::string said = text(sellerPath(c.home) + "/Canvas/Panel_dialog/Text_dialog");
        // rfind from position 0 can match only at the start, so this is a prefix test; said is
        // printed when it fails.
        EXPECT_EQ(said.rfind(c.begin, 0), 0u) << said;
        // Compares the ends. Both lengths are in bytes, so Cyrillic letters, which take two each
        // in UTF-8, still line up.
        EXPECT_EQ(said.substr(said.size() - std::string(c.endPart).size()), c.endPart);
    }
    store->DeleteAll();
    profile(2, "Ivan", 1);
    load();
    acceptOffer();
    Garage_controller::moneys = 9999;
    seller(1)->onTriggerStay(body("Player"));
    EXPECT_EQ(text(sellerPath(1) + "/Canvas/Button/Text"), "Не хватает денег");
    Garage_controller::moneys = 10000;
    // The label is worked out again at each trigger step, so the new wallet needs only another
    // call, no frame.
    seller(1)->onTriggerStay(body("Player"));
    EXPECT_EQ(text(sellerPath(1) + "/Canvas/Button/Text"), "Купить за 10,000") << "the label follows the wallet";
    seller(1)->ButtonBuyHouse();
    EXPECT_EQ(text(sellerPath(1) + "/Canvas/Panel_dialog/Text_dialog"), "Отличная сделка, вот ваши ключи. До встречи Ivan!");
}

TEST_F(Houses, TheCarAtTheDealerOrASellerShowsNoButton) {
    load();
    dealer()->onTriggerStay(body("Vehicle"));
    EXPECT_FALSE(shown("Dealer/Canvas/Button"));
    acceptOffer();
    // More than the dearest home costs, so a short wallet can't be what hides the button.
    Garage_controller::moneys = 50000;
    seller(2)->onTriggerStay(body("Vehicle"));
    EXPECT_FALSE(shown(sellerPath(2) + "/Canvas/Button"));
}

TEST_F(Houses, EachOwnedHomePaysItsIncomeAMinuteAndAllThreeTwoHundred) {
    const struct {
        std::set<int> homes;
        int perMinute;
    } cases[] = {{{1}, 100}, {{2}, 60}, {{3}, 40}, {{1, 2, 3}, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perMinute);
        store->DeleteAll();
        // The saved key alone makes a home owned at load(); no sale is played.
        for (int n : c.homes) store->SetInt("purchased_house" + std::to_string(n) + "_save", 1);
        load();
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(owned(n), c.homes.count(n) == 1);
            EXPECT_EQ(find(sellerPath(n)) == nullptr, c.homes.count(n) == 1) << "the seller of an owned home is gone";
        }
        // Nine minutes hold a whole number of every home's payments; the next comes later.
        run(9 * 60 + 0.4);
        // The extra 0.4 s lets the last payment land. From an empty wallet, homes 1, 2 and 3
        // together give 9 * 200 = 1800.
        EXPECT_EQ(Garage_controller::moneys, 9 * c.perMinute);
    }
}

TEST_F(Houses, AfterARestartTheOfferStandsAndBoughtHomesAreOwned) {
    profile(1, "Ivan", 0);
    load();
    acceptOffer();
    Garage_controller::moneys = 7000;
    seller(2)->ButtonBuyHouse();
    // A new engine over the kept store: whatever is expected next has to come from saved keys.
    load();
    frame();
    EXPECT_EQ(find("Dealer"), nullptr);
    EXPECT_TRUE(shown(sellerPath(1)));
    EXPECT_EQ(find(sellerPath(2)), nullptr);
    EXPECT_TRUE(shown(sellerPath(3)));
    EXPECT_TRUE(owned(2));
    EXPECT_FALSE(owned(1) || owned(3));
    EXPECT_EQ(plate(2), "Apartment No.15 Owner: Ivan");
    // Cleared so that the sum below is income alone: home 2 pays 60 a minute, here 10 after 10 s.
    Garage_controller::moneys = 0;
    run(10.2);
    EXPECT_EQ(Garage_controller::moneys, 10) << "the income runs again";
}

TEST_F(Houses, ASellerStaysWithTheDealUntilTheCameraIsFortyAway) {
    profile(1, "Ivan", 0);
    load();
    acceptOffer();
    Garage_controller::moneys = 4000;
    // Copied now because the camera is placed relative to it again later and the seller is gone by
    // the end.
    const Vec3 at = seller(3)->gameObject().position();
    // The 2 m rise adds little: the distance is about 38.05, under 40. Set before the purchase, so
    // the seller can't leave as soon as the deal is done.
    camera().setPosition(at + Vec3(0, 2, 38));
    seller(3)->ButtonBuyHouse();
    run(20);
    ASSERT_NE(seller(3), nullptr);
    EXPECT_EQ(text(sellerPath(3) + "/Canvas/Panel_dialog/Text_dialog"), "Great deal, here are your keys. Good by Ivan!");
    camera().setPosition(at + Vec3(0, 0, 40.5f));
    run(2.6);
    EXPECT_EQ(find(sellerPath(3)), nullptr);
    EXPECT_TRUE(owned(3));
}

}  // namespace
