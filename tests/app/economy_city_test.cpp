// Money, secret packs and houses on the shipped city, through the real binary: walking into
// coins fills the wallet, a pack is counted and stays taken, and the dealer's offer leads to a
// bought dormitory that stands owned, with its plate and its income, after a restart. Under the
// virtual display: a coin in the street, the dealer's speech and an owner's plate as the player
// sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/dump_lookup.h"
#include "app/window_run.h"
#include "platform/store/save_store.h"
#include "render/xvfb_display.h"

using nlohmann::json;
using tvtest::field;
using tvtest::objectAt;

namespace {

struct Spot {
    float x, z;
};

struct EconomyCity : tvtest::WindowRun {
    void saveWith(const std::string& name, const std::map<std::string, int>& ints,
                  const std::map<std::string, std::string>& texts = {}, const std::map<std::string, float>& floats = {}) {
        auto store = tv::SaveStore::open({path(name)});
        for (const auto& [key, value] : ints) store->SetInt(key, value);
        for (const auto& [key, value] : texts) store->SetString(key, value);
        for (const auto& [key, value] : floats) store->SetFloat(key, value);
        store->SetFloat("language", 0);
        store->close();
    }
    tvtest::ProcessResult headless(const std::string& save, const std::string& script, double seconds,
                                   const std::string& dt = "") {
        std::vector<std::string> args{"--headless", "--scene", "2", "--save", path(save), "--seconds", std::to_string(seconds),
                                      "--script", file(save + ".txt", script)};
        if (!dt.empty()) args.insert(args.end(), {"--dt", dt});
        return run(args);
    }
    /// The money coins of the city at the start, nearest the player's first place first.
    std::vector<Spot> moneyCoins(const json& d) {
        std::vector<Spot> coins;
        for (const auto& o : d["objects"]) {
            const json* money = field(o, "moneta", "money_change");
            if (money && *money == true) coins.push_back({o["position"][0].get<float>(), o["position"][2].get<float>()});
        }
        std::sort(coins.begin(), coins.end(), [](Spot a, Spot b) {
            return std::hypot(a.x - 1068.5f, a.z - 1085.1f) < std::hypot(b.x - 1068.5f, b.z - 1085.1f);
        });
        return coins;
    }
    static int coinsIn(const json& d) {
        int n = 0;
        for (const auto& o : d["objects"]) n += field(o, "moneta", "money_change") != nullptr;
        return n;
    }
    static std::string label(const json& d, const std::string& path) {
        for (const auto& l : d["labels"]) {
            if (l["path"] == path) return l["text"];
        }
        return "<none>";
    }
    static bool active(const json& d, const std::string& path) {
        const json* o = objectAt(d, path);
        return o && (*o)["activeInHierarchy"] == true;
    }
    /// Walks the player into a place from 3 m south of it, as the keys would.
    static std::string walkInto(double at, Spot s) {
        std::ostringstream out;
        out << "at " << at << " place tag:Player " << s.x << " 20.8 " << s.z - 3 << " 0\n"
            << "at " << at + 0.1 << " axis Vertical 1\n"
            << "at " << at + 2.0 << " axis Vertical 0\n";
        return out.str();
    }
};

TEST_F(EconomyCity, WalkingIntoTenCoinsFillsTheWalletByTheirRolls) {
    ASSERT_EQ(headless("look.db", "at 1 dump " + path("look.json") + "\nat 1.1 quit\n", 5).exitCode, 0);
    const json look = dump("look.json");
    const std::vector<Spot> coins = moneyCoins(look);
    ASSERT_GE(coins.size(), 10u);
    EXPECT_GE(coinsIn(look), 120) << "at least 150 points, about four in five with a coin";

    // The same seed rolls the same coins: walk into the ten nearest, looking at the wallet after each.
    std::string script;
    for (int k = 0; k < 10; ++k) {
        script += walkInto(2 + 3.0 * k, coins[static_cast<size_t>(k)]);
        script += "at " + std::to_string(4.5 + 3.0 * k) + " dump " + path("coin" + std::to_string(k) + ".json") + "\n";
    }
    script += "at 33 quit\n";
    const tvtest::ProcessResult r = headless("walk.db", script, 40);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int before = 0;
    for (int k = 0; k < 10; ++k) {
        const json d = dump("coin" + std::to_string(k) + ".json");
        const json* gc = objectAt(d, "Garage_controller");
        ASSERT_TRUE(gc);
        const int money = field(*gc, "Garage_controller", "moneys")->get<int>();
        EXPECT_GE(money - before, 20) << "coin " << k << " at " << coins[static_cast<size_t>(k)].x << "," << coins[static_cast<size_t>(k)].z;
        EXPECT_LE(money - before, 54) << "coin " << k;
        EXPECT_EQ(d["store"]["moneys_save"]["value"], money) << "stored at once";
        EXPECT_EQ(coinsIn(d), coinsIn(look) - k - 1);
        before = money;
    }
}

TEST_F(EconomyCity, ACoinWhereThePlayerAppearsOrIsPutIsTakenWithoutAStep) {
    // Standing still inside a coin pays as walking into it does: at the stored place a continued
    // game starts from, and at a place the player is put on later. Frames of 0.05 s hold several
    // physics steps, as a drawn frame does after the city has loaded.
    const std::string dt = "0.05";
    ASSERT_EQ(headless("look.db", "at 1 dump " + path("look.json") + "\nat 1.1 quit\n", 5, dt).exitCode, 0);
    const std::vector<Spot> coins = moneyCoins(dump("look.json"));
    ASSERT_GE(coins.size(), 2u);
    const auto coinAt = [](const json& d, Spot s) {
        for (const auto& o : d["objects"]) {
            if (field(o, "moneta", "money_change") &&
                std::hypot(o["position"][0].get<float>() - s.x, o["position"][2].get<float>() - s.z) < 0.5f)
                return true;
        }
        return false;
    };
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "continued" : "placed");
        const Spot coin = coins[stored ? 0 : 1];
        const std::string name = stored ? "continued" : "placed";
        if (stored) {
            saveWith(name + ".db", {{"continue_save", 1}, {"player_incar", 0}}, {},
                     {{"player_posX", coin.x}, {"player_posY", 20.0f}, {"player_posZ", coin.z}, {"player_rotY", 0.0f}});
        }
        std::ostringstream script;
        if (!stored) script << "at 1 place tag:Player " << coin.x << " 20.0 " << coin.z << " 0\n";
        script << "at 3 dump " << path(name + ".json") << "\nat 3.1 quit\n";
        const tvtest::ProcessResult r = headless(name + ".db", script.str(), 6, dt);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json d = dump(name + ".json");
        const int money = field(*objectAt(d, "Garage_controller"), "Garage_controller", "moneys")->get<int>();
        EXPECT_GE(money, 20) << "the coin at " << coin.x << "," << coin.z;
        EXPECT_LE(money, 54);
        EXPECT_EQ(d["store"]["moneys_save"]["value"], money) << "stored at once";
        EXPECT_FALSE(coinAt(d, coin));
    }
}

TEST_F(EconomyCity, ATakenPackIsCountedAndGoneAfterARestart) {
    ASSERT_EQ(headless("look.db", "at 0.5 dump " + path("look.json") + "\nat 0.6 quit\n", 5).exitCode, 0);
    const json look = dump("look.json");
    int packs = 0;
    for (const auto& o : look["objects"]) packs += field(o, "secretpack", "pack_nomber") != nullptr;
    EXPECT_EQ(packs, 20);
    // The one in the park's south-west corner, walked into.
    const json* pack = objectAt(look, "SecretPacks/Secretpack_12");
    ASSERT_TRUE(pack);
    const Spot at{(*pack)["position"][0].get<float>(), (*pack)["position"][2].get<float>()};
    ASSERT_EQ(headless("game.db", walkInto(1, at) + "at 4 quit\n", 10).exitCode, 0);
    ASSERT_EQ(headless("game.db", "at 1 dump " + path("again.json") + "\nat 1.1 quit\n", 5).exitCode, 0);
    const json again = dump("again.json");
    EXPECT_EQ(again["store"]["secretpack_save"]["value"], 1);
    EXPECT_TRUE(again["store"].contains("check_get_secretpack_12"));
    EXPECT_EQ(objectAt(again, "SecretPacks/Secretpack_12"), nullptr);
    EXPECT_NE(objectAt(again, "SecretPacks/Secretpack_11"), nullptr);
    EXPECT_EQ(*field(*objectAt(again, "Garage_controller"), "Garage_controller", "secretpack"), 1);
}

TEST_F(EconomyCity, TheDealersOfferLeadsToAnOwnedDormitoryThatPaysAgainAfterARestart) {
    saveWith("game.db", {{"moneys_save", 4000}, {"sexual_character", 1}}, {{"playername_save", "Ivan"}});
    const json look = [&] {
        EXPECT_EQ(headless("look.db", "at 0.5 dump " + path("look.json") + "\nat 0.6 quit\n", 5).exitCode, 0);
        return dump("look.json");
    }();
    const json* dealer = objectAt(look, "Dealer");
    const json* seller = objectAt(look, "HouseSellers/House_sale_03");
    ASSERT_TRUE(dealer && seller);
    EXPECT_FALSE(active(look, "HouseSellers/House_sale_03")) << "no seller before the offer";
    const Spot d{(*dealer)["position"][0].get<float>(), (*dealer)["position"][2].get<float>()};
    const Spot s{(*seller)["position"][0].get<float>(), (*seller)["position"][2].get<float>()};
    const std::string script = walkInto(1, {d.x, d.z - 1}) +
                               "at 3.5 dump " + path("dealer.json") + "\n"
                               "at 3.6 call Dealer/Canvas/Button Button Click\n" +
                               walkInto(4, {s.x, s.z - 1}) +
                               "at 6.5 dump " + path("seller.json") + "\n"
                               "at 6.6 call HouseSellers/House_sale_03/Canvas/Button Button Click\n"
                               "at 7 dump " + path("bought.json") + "\n"
                               "at 7.1 quit\n";
    const tvtest::ProcessResult r = headless("game.db", script, 12);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const json atDealer = dump("dealer.json");
    EXPECT_TRUE(active(atDealer, "Dealer/Canvas/Button"));
    EXPECT_EQ(label(atDealer, "Dealer/Canvas/Button/Text"), "understand");
    EXPECT_EQ(label(atDealer, "Dealer/Canvas/Panel_dialog/Text_dialog").rfind("Hello handsome Ivan! ", 0), 0u);
    EXPECT_TRUE(active(atDealer, "Dealer/Canvas/Panel_dialog"));
    const json atSeller = dump("seller.json");
    EXPECT_TRUE(active(atSeller, "HouseSellers/House_sale_03"));
    EXPECT_TRUE(active(atSeller, "HouseSellers/House_sale_03/Minimap_icon")) << "the minimap shows the sellers";
    EXPECT_EQ(label(atSeller, "HouseSellers/House_sale_03/Canvas/Button/Text"), "Buy for 4,000");
    const json bought = dump("bought.json");
    EXPECT_EQ(bought["store"]["moneys_save"]["value"], 0);
    EXPECT_TRUE(bought["store"].contains("purchased_house3_save"));
    EXPECT_TRUE(bought["store"].contains("sentence_buy_house_save"));
    EXPECT_TRUE(active(bought, "Homes/Home_3_dormitory/purchased_house3"));

    ASSERT_EQ(headless("game.db", "at 0.5 dump " + path("start.json") + "\nat 9.5 dump " + path("later.json") + "\nat 9.6 quit\n", 12).exitCode, 0);
    const json start = dump("start.json"), later = dump("later.json");
    EXPECT_EQ(objectAt(start, "Dealer"), nullptr);
    EXPECT_EQ(objectAt(start, "HouseSellers/House_sale_03"), nullptr);
    EXPECT_TRUE(active(start, "HouseSellers/House_sale_01"));
    EXPECT_TRUE(active(start, "HouseSellers/House_sale_02"));
    EXPECT_TRUE(active(start, "Homes/Home_3_dormitory/purchased_house3"));
    EXPECT_FALSE(active(start, "Homes/Home_1_country_house/purchased_house1"));
    EXPECT_EQ(label(start, "Homes/Home_3_dormitory/purchased_house3/Plate/Name"), "Room No.4 Owner Ivan");
    const auto money = [](const json& j) { return field(*objectAt(j, "Garage_controller"), "Garage_controller", "moneys")->get<int>(); };
    EXPECT_EQ(money(later) - money(start), 6) << "1 every 1.5 s";
}

TEST_F(EconomyCity, TheDealerAnswersFromAFewStepsByTheKeyOnHisButtonAndTheMinimapPointsToTheSellers) {
    saveWith("game.db", {{"sexual_character", 1}}, {{"playername_save", "Ivan"}});
    const json look = [&] {
        EXPECT_EQ(headless("look.db", "at 0.5 dump " + path("look.json") + "\nat 0.6 quit\n", 5).exitCode, 0);
        return dump("look.json");
    }();
    const json* dealer = objectAt(look, "Dealer");
    ASSERT_TRUE(dealer);
    const float dx = (*dealer)["position"][0], dz = (*dealer)["position"][2];
    // Five metres short of him, where his speech is long readable, and the Deal key pressed.
    std::ostringstream script;
    script << "at 1 place tag:Player " << dx << " 20.8 " << dz - 5 << " 0\n"
           << "at 2 dump " << path("near.json") << "\n"
           << "at 2.1 key Deal down\nat 2.2 key Deal up\n"
           << "at 3 dump " << path("after.json") << "\nat 3.1 quit\n";
    const tvtest::ProcessResult r = headless("game.db", script.str(), 6);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json near = dump("near.json");
    EXPECT_TRUE(active(near, "Dealer/Canvas/Panel_dialog"));
    EXPECT_TRUE(active(near, "Dealer/Canvas/Button")) << "the button shows a few steps from him";
    EXPECT_TRUE(active(near, "Dealer/Canvas/Button/Key"));
    EXPECT_EQ(label(near, "Dealer/Canvas/Button/Key/Text"), "B");
    const json after = dump("after.json");
    EXPECT_TRUE(after["store"].contains("sentence_buy_house_save")) << "B answered him";
    // Every seller is far off the minimap's picture: its icon waits at the rim, on the line to it.
    const json* cam = objectAt(after, "Minimap_world/Minimap_camera");
    ASSERT_TRUE(cam);
    const float cx = (*cam)["position"][0], cz = (*cam)["position"][2];
    const float shown = field(*cam, "Camera", "orthographicSize")->get<float>();
    for (const char* seller : {"HouseSellers/House_sale_01", "HouseSellers/House_sale_02", "HouseSellers/House_sale_03"}) {
        SCOPED_TRACE(seller);
        const json* s = objectAt(after, seller);
        const json* icon = objectAt(after, std::string(seller) + "/Minimap_icon");
        ASSERT_TRUE(s && icon);
        EXPECT_TRUE(active(after, std::string(seller) + "/Minimap_icon"));
        EXPECT_EQ(*field(*icon, "MinimapRimIcon", "atRim"), true);
        const float sx = float((*s)["position"][0]) - cx, sz = float((*s)["position"][2]) - cz;
        const float ix = float((*icon)["position"][0]) - cx, iz = float((*icon)["position"][2]) - cz;
        const float ia = std::hypot(ix, iz), sa = std::hypot(sx, sz);
        EXPECT_GT(sa, shown) << "off the map";
        EXPECT_LT(ia, shown - 5) << "inside the picture";
        EXPECT_GT(ia, shown * 0.7f) << "at its rim";
        EXPECT_GT((ix * sx + iz * sz) / (ia * sa), 0.999f) << "on the way to the seller";
    }
}

// What the player sees: counts of pixels of a colour in a part of the picture.
int pixelsLike(const tvtest::PngImage& img, int x0, int y0, int x1, int y1, bool (*like)(int r, int g, int b)) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
            n += like(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]);
        }
    return n;
}

TEST_F(EconomyCity, ACoinTheDealerAndAnOwnersPlateAsThePlayerSeesThem) {
    tvtest::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no virtual display: " << display.why();
    // The coins are rolled in the first frames, in the same order whatever the frame time: the
    // window's coins are the headless run's.
    ASSERT_EQ(headless("look.db", "at 1 dump " + path("look.json") + "\nat 1.1 quit\n", 5).exitCode, 0);
    const Spot coin = moneyCoins(dump("look.json")).at(0);
    // The offer was never accepted in this save, though a home was bought.
    saveWith("game.db", {{"sexual_character", 2}, {"purchased_house3_save", 1}}, {{"playername_save", "Ivan"}});
    // The coin 9 m ahead and off to the left, then the dealer, then the dormitory's plate.
    std::ostringstream script;
    script << "at 0.3 call Garage_controller Garage_controller button_quality 2\n"
           << "at 0.5 place tag:Player " << coin.x - 4 << " 20.8 " << coin.z - 8 << " 52\n"
           << "at 2.5 screenshot " << path("coin.png") << "\n"
           << "at 2.7 place tag:Player 1072.5 20.8 1055 25\n"
           << "at 5 screenshot " << path("dealer.png") << "\n"
           << "at 5.2 place tag:Player 1908 20.8 978 20\n"
           << "at 7.5 screenshot " << path("plate.png") << "\n"
           << "at 7.7 quit\n";
    ASSERT_EQ(run({"--scene", "2", "--save", path("game.db"), "--script", file("shots.txt", script.str()), "--seconds", "30"}).exitCode, 0);
    const tvtest::PngImage shot = png("coin.png"), dealer = png("dealer.png"), plate = png("plate.png");
    ASSERT_TRUE(shot.error.empty() && dealer.error.empty() && plate.error.empty()) << shot.error << dealer.error << plate.error;
    // Gold on the left half, where the coin is.
    EXPECT_GT(pixelsLike(shot, 0, 0, shot.width / 2, shot.height, [](int r, int g, int b) { return r > 190 && g > 130 && b < 90 && r - b > 120; }), 30);
    // The dealer speaks in the panel low in the middle, white words on dark.
    const int w = dealer.width, h = dealer.height;
    EXPECT_GT(pixelsLike(dealer, w / 4, h * 11 / 20, w * 3 / 4, h * 31 / 40, [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; }), 400);
    // The plate's warm letters stand out by the dormitory's door.
    EXPECT_GT(pixelsLike(plate, 0, 0, plate.width, plate.height, [](int r, int g, int b) { return r > 200 && g > 190 && b > 120 && b < 200 && r - b > 40; }), 60);
}

}  // namespace
