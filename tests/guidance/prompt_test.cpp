// The prompt display's timing, replacing and queueing, the stop and close requests, its two
// languages, and the two triggers of a new game.
#include "guidance/prompts_trigger_controller.h"
#include "guidance/uigame_promt.h"
#include "guidance_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace {

using tv::UIGame_promt;

struct Prompts : tvtest::GuidanceTest {
    UIGame_promt* display = nullptr;
    tv::GameObject* window = nullptr;
    tv::Text* title = nullptr;
    tv::Text* body = nullptr;
    tv::AudioSource* sound = nullptr;

    void build(float language = 0) {
        garage(language);
        tv::GameObject* gc = scene->find("Garage_controller");
        tv::GameObject* o = scene->createObject("UI_prompt");
        window = scene->createObject("prompt_window", o);
        title = label("prompt_name_text", window);
        body = label("prompt_content_text", window);
        sound = o->addComponent<tv::AudioSource>();
        display = o->addComponent<UIGame_promt>();
        display->garage_controller = gc;
        display->prompt_window = window;
        display->prompt_name_text = title;
        display->prompt_content_text = body;
        display->prompt_startgame_en_name = "start";
        display->prompt_startgame_ru_name = "старт";
        display->prompt_startgame_en_content = "start body";
        display->prompt_startgame_ru_content = "старт текст";
        display->prompt_first_nearcar_en_name = "car";
        display->prompt_first_nearcar_ru_name = "машина";
        display->prompt_sentence_buy_house_en_name = "offer";
        display->prompt_purchasedhouse_en_name = "house";
        display->prompt_purchasedhouse2_en_content = "house two";
        display->prompt_lostmycar_en_name = "lost";
        frame();
    }
    bool shown() const { return window->activeSelf(); }
};

TEST_F(Prompts, ShowsOneSecondAfterTheRaiseForTenSeconds) {
    build();
    UIGame_promt::raise(4);
    // The labels are filled when the prompt shows, from the number at that moment.
    run(0.98);
    EXPECT_FALSE(shown());
    EXPECT_EQ(title->text, "");
    run(0.05);
    EXPECT_TRUE(shown());
    EXPECT_EQ(title->text, "house");
    EXPECT_EQ(body->text, "house two");
    EXPECT_EQ(sound->clip, "prompt");
    EXPECT_EQ(sound->playCount, 1);
    run(9.9);
    EXPECT_TRUE(shown());
    run(0.15);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(display->prompt_visible);
}

TEST_F(Prompts, ARaiseReplacesWhileAQueuedPromptWaitsForTheWindow) {
    build();
    // Two raises within a second: only the later one shows, once.
    UIGame_promt::raise(2);
    run(0.5);
    UIGame_promt::raise(6);
    run(1.1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(title->text, "lost");
    EXPECT_EQ(sound->playCount, 1);
    // Queued while that one is up: it waits until the window is free, then its own second.
    run(2);
    UIGame_promt::queue(0);
    run(7);
    EXPECT_EQ(title->text, "lost");
    run(1.1);  // the first is hidden 10 s after it showed (at 11.1 s)
    EXPECT_FALSE(shown());
    run(1.0);
    EXPECT_TRUE(shown());
    EXPECT_EQ(title->text, "start");
    EXPECT_EQ(sound->playCount, 2);
}

TEST_F(Prompts, TheStopRequestHidesAtOnceAndDropsAWaitingPrompt) {
    build();
    UIGame_promt::raise(1);
    run(1.5);
    ASSERT_TRUE(shown());
    UIGame_promt::prompt_stopactive = true;  // the player gets into the car
    frame();
    EXPECT_FALSE(shown());
    // Raised less than a second before getting in: never shown.
    UIGame_promt::raise(2);
    run(0.5);
    UIGame_promt::prompt_stopactive = true;
    run(3);
    EXPECT_FALSE(shown());
    EXPECT_EQ(title->text, "car");
    EXPECT_EQ(sound->playCount, 1);
}

TEST_F(Prompts, TheCloseRequestRunsItsTimerUnlessARaiseCancelsIt) {
    build();
    // Asked while nothing shows: its ten seconds still run and hide what shows then.
    UIGame_promt::close_window_promt = true;
    frame();
    run(3);
    UIGame_promt::queue(4);
    run(2);
    ASSERT_TRUE(shown());
    run(5.2);  // 10 s after the request, not 10 s after the prompt showed
    EXPECT_FALSE(shown());
    // A raise with the stop request cancels a running close timer.
    UIGame_promt::close_window_promt = true;
    frame();
    run(5);
    UIGame_promt::raise(1);
    run(7);
    EXPECT_TRUE(shown());
    EXPECT_EQ(title->text, "car");
}

TEST_F(Prompts, TheGameLanguagePicksTheFields) {
    struct Case {
        float language;
        const char* title;
        const char* body;
    };
    for (const Case& c : {Case{1, "старт", "старт текст"}, Case{0, "start", "start body"}, Case{2, "start", "start body"}}) {
        TearDown();
        SetUp();
        build(c.language);
        UIGame_promt::queue(0);
        run(1.1);
        EXPECT_EQ(title->text, c.title) << c.language;
        EXPECT_EQ(body->text, c.body) << c.language;
    }
}

TEST_F(Prompts, ANumberOutOfRangeLeavesTheLabels) {
    build();
    title->text = "kept";
    UIGame_promt::raise(10);
    run(1.1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(title->text, "kept");
}

// ---- triggers ----

struct Triggers : Prompts {
    tv::GameObject* trigger(int kind, tv::Vec3 at) {
        tv::GameObject* o = scene->createObject("PromptTrigger_" + std::to_string(kind));
        o->setLocalPosition(at);
        auto* c = o->addComponent<tv::BoxCollider>();
        c->isTrigger = true;
        c->size = {4, 4, 4};
        o->addComponent<tv::Prompts_trigger_controller>()->prompt_nomber = kind;
        return o;
    }
    tv::GameObject* body(const std::string& tag, tv::Vec3 at) {
        tv::GameObject* o = scene->createObject(tag);
        o->setTag(tag);
        o->setLocalPosition(at);
        o->addComponent<tv::BoxCollider>()->size = {0.6f, 1.8f, 0.6f};
        auto* rb = o->addComponent<tv::Rigidbody>();
        rb->isKinematic = true;
        return o;
    }
};

TEST_F(Triggers, EachRaisesItsPromptOncePerSavedGame) {
    build();
    tv::GameObject* start = trigger(1, {0, 0, 0});
    tv::GameObject* car = trigger(2, {50, 0, 0});
    tv::GameObject* other = trigger(3, {100, 0, 0});
    tv::Ref<tv::GameObject> startRef = start, carRef = car, otherRef = other;
    // Somebody who is not the player changes nothing.
    body("Human", {50, 0, 0});
    run(0.5);
    EXPECT_TRUE(carRef);
    tv::GameObject* player = body("Player", {0, 0, 0});
    run(0.2);
    EXPECT_FALSE(startRef);
    EXPECT_TRUE(store->HasKey("startPrompt_save"));
    EXPECT_EQ(UIGame_promt::prompt_nomber, 0);
    run(1.2);
    EXPECT_EQ(title->text, "start");
    player->setLocalPosition({50, 0, 0});
    run(0.2);
    EXPECT_FALSE(carRef);
    EXPECT_TRUE(store->HasKey("nearcarPrompt_save"));
    run(1.2);
    EXPECT_EQ(title->text, "car");  // raised: it replaced the start prompt
    // Another kind does nothing, and stays.
    player->setLocalPosition({100, 0, 0});
    run(0.5);
    EXPECT_TRUE(otherRef);
}

TEST_F(Triggers, AKeyFromAnEarlierRunRemovesTheTriggerAtStartAndOnContact) {
    store->SetInt("startPrompt_save", 1);
    build();
    tv::Ref<tv::GameObject> start = trigger(1, {0, 0, 0});
    tv::Ref<tv::GameObject> car = trigger(2, {50, 0, 0});
    run(0.1);
    EXPECT_FALSE(start);
    EXPECT_TRUE(car);
    // A trigger whose key is already there still removes itself on the first contact, silently.
    store->SetInt("nearcarPrompt_save", 1);
    body("Player", {50, 0, 0});
    run(0.2);
    EXPECT_FALSE(car);
    EXPECT_FALSE(UIGame_promt::prompt_active);
    EXPECT_FALSE(display->prompt_visible);
}

}  // namespace
