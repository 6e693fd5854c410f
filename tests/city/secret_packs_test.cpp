/*
 * Checks the secret packs from the touch to the saved game. A touch raises the count and stores it
 * with a mark for that pack's number, and the pack disappears in the next frame; after a later
 * load the count is read back and a marked pack removes itself. Count, money, prompt and nitro are
 * static and outlive a single test, so load() comes before any pack is placed, and the milestone
 * cases also wipe the store and set the values they start from.
 */
#include "city/economy_fixture.h"
#include "city/secretpack.h"
#include "core/nitro.h"
#include "guidance/uigame_promt.h"
#include "platform/physics/box_collider.h"

using namespace tv;

namespace {

struct Packs : tvtest::EconomyTest {
    // Two frames give a pack that was taken earlier the time to start and remove itself. The
    // result is decided by name, because after that the pointer may belong to a destroyed object.
    secretpack* place(int number) {
        GameObject* o = scene().createObject("Pack_" + std::to_string(number));
        o->addComponent<BoxCollider>()->isTrigger = true;
        auto* p = o->addComponent<secretpack>();
        p->pack_nomber = number;
        frame();
        frame();
        return find("Pack_" + std::to_string(number)) ? p : nullptr;
    }
};

TEST_F(Packs, APackIsTakenOncePerSavedGameAndStaysGoneAfterARestart) {
    load();
    secretpack* pack = place(7);
    ASSERT_NE(pack, nullptr);
    // Any body takes it, whatever its tag; a second one in the same step finds it taken.
    pack->onTriggerEnter(body("Human"));
    pack->onTriggerEnter(body("Player"));
    EXPECT_EQ(Garage_controller::secretpack, 1);
    EXPECT_EQ(store->GetInt("secretpack_save"), 1);
    EXPECT_TRUE(store->HasKey("check_get_secretpack_7"));
    frame();
    EXPECT_EQ(find("Pack_7"), nullptr);

    load();
    EXPECT_EQ(Garage_controller::secretpack, 1) << "still counted";
    EXPECT_EQ(place(7), nullptr) << "a taken pack removes itself";
    ASSERT_NE(place(12), nullptr) << "the others stay";

    // A new game wipes the save: the pack is back and the count starts again.
    store->DeleteAll();
    load();
    EXPECT_EQ(Garage_controller::secretpack, 0);
    EXPECT_NE(place(7), nullptr);
}

TEST_F(Packs, TheFirstTheHalfAndTheWholeCollectionAreMilestones) {
    struct Case {
        int before;
        int prompt;  // -1: none raised
        int bonus;
        bool nitro;
    };
    // The milestone is the count after the touch: 0 becomes 1 and raises prompt 7, 9 becomes 10
    // and pays 3000, 19 becomes 20, pays 3000 and unlocks nitro. Their neighbours 1 and 10 raise
    // nothing.
    const Case cases[] = {{0, 7, 0, false}, {1, -1, 0, false}, {9, 8, 3000, false}, {10, -1, 0, false}, {19, 9, 3000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // Without this the mark left by the previous case would make pack 3 remove itself, and
        // place() would return null.
        store->DeleteAll();
        load();
        Garage_controller::secretpack = c.before;
        Garage_controller::moneys = 500;
        UIGame_promt::prompt_active = false;
        place(3)->onTriggerEnter(body("Player"));
        EXPECT_EQ(Garage_controller::secretpack, c.before + 1);
        EXPECT_EQ(UIGame_promt::prompt_active, c.prompt >= 0);
        if (c.prompt >= 0) {
            EXPECT_EQ(UIGame_promt::prompt_nomber, c.prompt);
            EXPECT_TRUE(UIGame_promt::prompt_stopactive);
        }
        EXPECT_EQ(Garage_controller::moneys, 500 + c.bonus);
        EXPECT_FALSE(store->HasKey("moneys_save")) << "the bonus waits for the wallet's timer";
        EXPECT_EQ(Nitro::nitro_unlocked, c.nitro);
        EXPECT_EQ(store->HasKey("nitro_unlocked"), c.nitro);
    }
}

TEST_F(Packs, AStoredCountOutsideZeroToTwentyIsClampedWhenLoaded) {
    struct Case {
        int stored, loaded;
    };
    for (const Case& c : {Case{25, 20}, Case{-3, 0}, Case{20, 20}}) {
        store->SetInt("secretpack_save", c.stored);
        // The clamp is applied on loading: 25 becomes 20, -3 becomes 0, and 20 itself is left
        // alone.
        load();
        EXPECT_EQ(Garage_controller::secretpack, c.loaded) << c.stored;
    }
    // Past the whole collection every further pack counts as completing it again.
    store->SetInt("secretpack_save", 25);
    load();
    Garage_controller::moneys = 0;
    place(5)->onTriggerEnter(body("Player"));
    // Taking a pack does not clamp: the loaded 20 becomes 21.
    EXPECT_EQ(Garage_controller::secretpack, 21);
    EXPECT_EQ(UIGame_promt::prompt_nomber, 9);
    EXPECT_EQ(Garage_controller::moneys, 3000);
}

TEST_F(Packs, APackTurnsFiftyDegreesASecondAboutTheVertical) {
    load();
    secretpack* pack = place(2);
    // Starts tilted, so the zero X and Z angles below show that turning sets the whole rotation
    // and does not add to the old one.
    pack->gameObject().setEulerAngles({10, 0, 20});
    const float before = pack->rotate_y;
    run(1.0);
    EXPECT_NEAR(pack->rotate_y - before, 50, 0.5);
    const Vec3 e = pack->gameObject().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    // rotate_y may grow past a full turn while the Euler angle is read within one, hence the
    // remainder.
    EXPECT_NEAR(e.y, std::fmod(pack->rotate_y, 360.0f), 1e-2);
}

}  // namespace
