/*
 * Checks garage drops from pickup to saved unlock, then the drag that turns the garage camera,
 * both on the garage fixture. A drop given through gc, or taken by a tagged body through pickUp(),
 * is expected to open a lock on ut, write its save key and show a panel for five seconds. The
 * camera tests put touches in through a frame hook and read the pivot's yaw, which adds up from
 * one call to the next.
 */
#include "garage/drop_object.h"
#include "garage/garage_camera_rotate.h"
#include "garage/garage_fixture.h"
#include "platform/ui/image.h"

using namespace tv;

namespace {

using Drops = tvtest::GarageFixture;

bool shown(const GameObject* o) { return o->activeSelf(); }

TEST_F(Drops, EachIdentifierUnlocksItsPart) {
    struct Case {
        int identifier;
        // True means still locked, despite the name: a drop is expected to turn the flag to false.
        // The member pointer lets one loop cover six flags.
        bool Upgrade_tuning::*lock;
        const char* key;
        const char* picture;
    };
    const Case cases[] = {
        {1, &Upgrade_tuning::unlock_wheel3, "unlock_wheel3_save", "wheel03"},
        {2, &Upgrade_tuning::unlock_wheel4, "unlock_wheel4_save", "wheel04"},
        {3, &Upgrade_tuning::unlock_wheel5, "unlock_wheel5_save", "wheel05"},
        {4, &Upgrade_tuning::unlock_spoiler2, "unlock_spoiler2_save", "spoiler02"},
        {5, &Upgrade_tuning::unlock_spoiler3, "unlock_spoiler3_save", "spoiler03"},
        {6, &Upgrade_tuning::unlock_wheel6, "unlock_wheel6_save", "wheel06"},
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        restart();
        // Empties the record of writes after startup, so that it holds just what the drop writes.
        clearWrites();
        gc->GiveDropToMe(c.identifier);
        EXPECT_FALSE(ut->*c.lock) << c.identifier;
        EXPECT_EQ(store.writes, (std::vector<std::string>{c.key}));
        EXPECT_EQ(gc->image_drop_panel->icon, c.picture);
        EXPECT_TRUE(gc->panelDropActive);
        // The store is not cleared this time, so the flag must come back open through the saved
        // key.
        restart();
        EXPECT_FALSE(ut->*c.lock) << "unlocked for good";
    }
}

TEST_F(Drops, PanelShowsFiveSecondsAndASecondDropKeepsTheClosingTime) {
    build();
    gc->GiveDropToMe(2);
    frames(1);
    EXPECT_TRUE(shown(gc->ui_panel_find_drop));
    run(3.0f);
    // Given three seconds in, this replaces the picture but not the closing time. The checks at
    // about 4.9 s and 5.1 s lie on either side of five seconds; a restarted timer would keep the
    // panel up until about 8 s.
    gc->GiveDropToMe(4);
    EXPECT_EQ(gc->image_drop_panel->icon, "spoiler02");
    run(1.9f);
    EXPECT_TRUE(shown(gc->ui_panel_find_drop));
    run(0.2f);
    EXPECT_FALSE(shown(gc->ui_panel_find_drop));
    EXPECT_FALSE(gc->panelDropActive);
    EXPECT_EQ(gc->panelDropActive_timer, 0);
}

struct DropPickup : tvtest::GarageFixture {
    Drop_object* placeDrop(int identifier) {
        // The name is the same for any identifier; the tests use it to look the object up after a
        // pickup.
        GameObject* o = scene->createObject("Drop_wheel04");
        auto* d = o->addComponent<Drop_object>();
        d->idetificator = identifier;
        frames(1);
        return d;
    }
};

TEST_F(DropPickup, ThePlayerOrACarTakesTheDropOthersDoNot) {
    for (const char* tag : {"Vehicle", "Player"}) {
        store.DeleteAll();
        restart();
        Drop_object* drop = placeDrop(2);
        EXPECT_EQ(drop->GarageControllerScene, &gc->gameObject());
        GameObject* walker = scene->createObject("walker");
        walker->setTag("Human");
        drop->pickUp(*walker);
        EXPECT_TRUE(ut->unlock_wheel4) << "a pedestrian takes nothing";

        GameObject* body = scene->createObject("body");
        body->setTag(tag);
        drop->pickUp(*body);
        // Both calls come before the frame in which the object goes, so a repeated contact must
        // not upset the result.
        drop->pickUp(*body);
        frames(1);
        EXPECT_EQ(scene->findAny("Drop_wheel04"), nullptr) << tag;
        EXPECT_FALSE(ut->unlock_wheel4);
        EXPECT_TRUE(store.HasKey("unlock_wheel4_save"));
        EXPECT_TRUE(shown(gc->ui_panel_find_drop));

        // Its button shows at the next refresh, still with its price.
        EXPECT_FALSE(shown(ut->Button_select_wheel4));
        ut->InsertAllParametrs();
        EXPECT_TRUE(shown(ut->Button_select_wheel4));
        EXPECT_FALSE(shown(ut->Image_block_corner_wheel4));
        EXPECT_TRUE(shown(ut->panel_cost_in_wheel4));
    }
}

TEST_F(DropPickup, AnUnknownIdentifierIsRemovedAndUnlocksNothing) {
    build();
    Drop_object* drop = placeDrop(7);
    clearWrites();
    GameObject* body = scene->createObject("body");
    body->setTag("Vehicle");
    drop->pickUp(*body);
    frames(1);
    EXPECT_EQ(scene->findAny("Drop_wheel04"), nullptr);
    EXPECT_TRUE(store.writes.empty());
    EXPECT_FALSE(gc->panelDropActive);
    EXPECT_FALSE(shown(gc->ui_panel_find_drop));
}

// ---- garage camera ----

struct CameraDrag : tvtest::GarageFixture {
    GameObject* pivot = nullptr;
    void SetUp() override {
        GarageFixture::SetUp();
        build();
        pivot = scene->createObject("garage_camera_pivot");
        pivot->addComponent<GarageCameraRotate>();
        // The frame's input step resets touches, so this frame's touches go in after it.
        engine->setFrameStartHook([this] { input.touches() = next; });
    }
    std::vector<Touch> next;
    void touches(std::vector<Touch> t) {
        // next is kept until replaced, so a second frame would play the same touches again; one
        // frame per call keeps a drag from counting twice.
        next = std::move(t);
        frames(1);
    }
    void touch(Touch::Phase phase, float dx) {
        Touch t;
        t.phase = phase;
        // The vertical 7 is there to be ignored; the check on the x angle would catch a tilt.
        t.deltaPosition = {dx, 7};
        touches({t});
    }
    float yaw() const {
        // Maps 0 to 360 onto -180 to 180, so 260 reads as -100.
        const float y = pivot->eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
};

TEST_F(CameraDrag, DraggingRightTurnsTheViewByMinusOneDegreePerPixel) {
    touch(Touch::Phase::Moved, 60);
    touch(Touch::Phase::Moved, 40);
    EXPECT_NEAR(yaw(), -100, 1e-3);
    EXPECT_NEAR(pivot->eulerAngles().x, 0, 1e-3) << "only the vertical axis";
    touch(Touch::Phase::Stationary, 25);
    touch(Touch::Phase::Began, 25);
    touches({});
    EXPECT_NEAR(yaw(), -100, 1e-3) << "a finger held still or lifted does not turn it";
}

TEST_F(CameraDrag, SpeedModifierScalesTheTurnAndOnlyTheFirstTouchCounts) {
    pivot->getComponent<GarageCameraRotate>()->speedModifier = 0.5f;
    Touch first, second;
    first.phase = second.phase = Touch::Phase::Moved;
    // Minus 20 pixels times -1 degree times 0.5 gives the expected 10. Adding the second touch's
    // 300 pixels would give 10 - 150 = -140.
    first.deltaPosition = {-20, 0};
    second.deltaPosition = {300, 0};
    touches({first, second});
    EXPECT_NEAR(yaw(), 10, 1e-3);
}

}  // namespace
