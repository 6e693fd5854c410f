// The start menu's rules on the shipped menu scene, stepped in the engine with a seeded source.
#include <gtest/gtest.h>

#include <cmath>

#include "core/start_game.h"
#include "platform/device/game_language.h"
#include "platform/device/player_notice.h"
#include "platform/device/settings.h"
#include "platform/device/system_info.h"
#include "platform/device/url_opener.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/render_view.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/ui_boxes.h"

using namespace tv;

namespace {

const std::filesystem::path kScenes = std::filesystem::path(TORVIK_ASSETS) / "scenes";

// Owns the services that open() passes to the engine by address. A test can therefore change
// settings or language after the menu is loaded, and the next button press uses the new values.
struct StartMenuTest : ::testing::Test, tvtest::EngineServices {
    std::unique_ptr<Engine> engine;
    SystemInfo system;
    GameLanguage language;
    RecordingUrlOpener urls;
    Settings settings{nlohmann::json{{"services", {{"developerPageUrl", "https://play.example.com/store/apps/developer?id=Torvik"}}}}};
    Start_game* menu = nullptr;

    StartMenuTest() : EngineServices(3) {}
    ~StartMenuTest() override { ComponentRegistry::instance().resetAllShared(); }

    /// Opens the menu as a run would, on a system of that language.
    void open(const std::string& lang = "en") {
        EngineDef def;
        // The city's slot holds the menu again: the tests look at the index asked for, not the city.
        def.scenes = {kScenes / "splash.json", kScenes / "menu.json", kScenes / "menu.json"};
        engine = makeEngine(def);
        if (auto* people = engine->system<PeopleResources>()) people->setFolder(std::filesystem::path(TORVIK_ASSETS) / "people");
        // The system language and the services must be in place before loadScene(), because the
        // menu picks its language and texts while it starts.
        system.language = lang;
        engine->provide(&system);
        engine->provide(&language);
        engine->provide<UrlOpener>(&urls);
        engine->provide(&settings);
        const SceneLoadResult r = engine->loadScene(1);
        ASSERT_TRUE(r.ok) << r.describe();
        frame();
        GameObject* o = engine->scene()->find("Start_game");
        ASSERT_NE(o, nullptr);
        menu = o->getComponent<Start_game>();
        ASSERT_NE(menu, nullptr);
    }
    void frame(float dt = 1.0f / 60) { engine->frame(dt); }
    // Rounds to the nearest whole frame: 0.09 s at 60 frames a second is 5.4, so 5 frames or about
    // 0.083 s are run. Tests close to a time limit rely on this.
    void run(float seconds, float dt = 1.0f / 60) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) frame(dt);
    }
    bool shown(const Ref<GameObject>& o) const { return o && o->activeInHierarchy(); }
};

TEST_F(StartMenuTest, SpeaksTheSystemsLanguageOnceAndFillsEveryLabel) {
    struct Case {
        const char* system;
        float stored;  // -1: none stored
        float language;
        const char* title;
        const char* select;
    } cases[] = {
        {"uk", -1, 1, "Симулятор Торвика", "выбрать"}, {"be", -1, 1, "Симулятор Торвика", "выбрать"},
        {"ro", -1, 1, "Симулятор Торвика", "выбрать"}, {"ru", -1, 1, "Симулятор Торвика", "выбрать"},
        {"de", -1, 0, "TORVIK SIMULATOR", "select"},   {"uk", 0, 0, "TORVIK SIMULATOR", "select"},
        {"ru", 0.5f, 0.5f, "TORVIK SIMULATOR", "select"},  // a value it does not know: the scene's own texts
    };
    for (const Case& c : cases) {
        // The store outlives each open(), so without this the language stored by one case would
        // decide the next. The case's own value must be set before open(), when the menu reads it.
        store->DeleteAll();
        if (c.stored >= 0) store->SetFloat("language", c.stored);
        open(c.system);
        EXPECT_EQ(menu->language_nomber, c.language) << c.system;
        // Covers both paths: with nothing stored the derived language is written, and a stored
        // one, even 0.5, is left as it was.
        EXPECT_EQ(store->GetFloat("language"), c.language) << c.system;
        EXPECT_EQ(menu->text_game_name->text, c.title) << c.system;
        EXPECT_EQ(menu->text_button_name_select->text, c.select) << c.system;
        EXPECT_EQ(language.russian(), c.language == 1) << "the window's own screens follow the menu";
        if (c.language != 0 && c.language != 1) continue;
        const auto& tips = c.language == 1 ? menu->ru_advices : menu->en_advices;
        EXPECT_GE(tips.size(), 10u);
        EXPECT_EQ(menu->text_advice->text, tips[static_cast<size_t>(menu->advice_nomber)]);
    }
}

TEST_F(StartMenuTest, ContinueShowsAndWorksOnlyOnceAGameWasStarted) {
    for (bool started : {false, true}) {
        store->DeleteAll();
        if (started) store->SetInt("continue_save", 1);
        open();
        // Continue is dimmed through its colour, while alpha stays 1 in both cases.
        const float level = started ? 0.783f : 0.245f;
        EXPECT_NEAR(menu->text_button_continue->color.r, level, 1e-4f);
        EXPECT_EQ(menu->text_button_continue->color.a, 1);
        // Counted before the press and compared only in the refused case; after a real continue,
        // menu points into the scene that was left.
        const int clicks = menu->gameObject().getComponent<AudioSource>()->playCount;
        menu->ButtonContinueGame();
        frame();
        EXPECT_EQ(engine->sceneIndex(), started ? 2 : 1);
        if (!started) {
            EXPECT_EQ(menu->gameObject().getComponent<AudioSource>()->playCount, clicks) << "not even a click";
        }
    }
}

TEST_F(StartMenuTest, NewGameWipesAllButTheRatingDismissalAndAPickStoresContinueAtOnce) {
    store->SetInt("moneys_save", 900);
    store->SetInt("continue_save", 1);
    store->SetString("playername_save", "Old");
    store->SetInt("no_rating_save", 1);
    open();
    // Four keys are stored beforehand and one must survive. The wipe happens on entering the
    // choice, not when a character or name is confirmed.
    menu->ButtonNewGame();
    frame();
    ASSERT_EQ(store->entries().size(), 1u);
    EXPECT_TRUE(store->HasKey("no_rating_save"));
    EXPECT_TRUE(shown(menu->UI_choose_character) && !shown(menu->UI_main_start));
    EXPECT_TRUE(shown(menu->MainCharacter_man) && shown(menu->MainCharacter_woman));

    // Back from the choice: the main menu shows continue dim, since nothing was picked, and
    // its own view of the car again rather than the choice's close view.
    menu->ButtonBack();
    frame();
    EXPECT_TRUE(shown(menu->UI_main_start));
    EXPECT_NEAR(menu->text_button_continue->color.r, 0.245f, 1e-4f);
    // Checked one frame after going back, so the camera must return at once; the idle drift of
    // about 5 % a second would be too slow for that.
    const Vec3 view = menu->Main_camera->position(), home = menu->camera_default_point0->position();
    EXPECT_LT(glm::length(view - home), 0.05f) << "the camera stayed near the choice's view";
    EXPECT_LT(glm::length(menu->Main_camera->localEulerAngles() - menu->camera_default_point0->localEulerAngles()), 0.5f);

    menu->ButtonNewGame();
    // No frame runs before the checks, so the pick must write its keys within the call itself. The
    // default name goes only into the field; playername_save stays absent until a name is
    // confirmed.
    menu->ButtonChoose(2);
    EXPECT_EQ(store->GetInt("sexual_character"), 2);
    EXPECT_TRUE(store->HasKey("continue_save")) << "before any name is confirmed";
    EXPECT_EQ(menu->name_field->text, "Karina");
    EXPECT_FALSE(store->HasKey("playername_save"));
    frame();
    EXPECT_TRUE(shown(menu->UI_choose_character_name) && !shown(menu->UI_choose_character));
    menu->ButtonBack();
    // The field still holds the untouched default, so the other pick replaces Karina with Kostya.
    menu->ButtonChoose(1);
    EXPECT_EQ(store->GetInt("sexual_character"), 1);
    EXPECT_EQ(menu->name_field->text, "Kostya");
}

// The choice's title stands above the pair's heads in a wide, a tall and a square window.
TEST_F(StartMenuTest, TheChoicesTitleStandsClearOfThePair) {
    open();
    menu->ButtonNewGame();
    frame();
    const Camera* cam = menu->Main_camera->getComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    for (const Vec2 window : {Vec2(1280, 720), Vec2(720, 1280), Vec2(2560, 720), Vec2(1024, 768)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
        UiLayout layout;
        layout.build(*engine->scene(), window.x, window.y);
        const UiElement* title = layout.find(engine->scene()->findPath("MenuCanvas/UI_choose_character/choose_title_plate"));
        ASSERT_NE(title, nullptr);
        const tvtest::ScreenBox box = tvtest::screenBox(*title);
        const RenderView view = makeRenderView(*cam, window.x / window.y);
        for (const Ref<GameObject>& who : {menu->MainCharacter_man, menu->MainCharacter_woman}) {
            // The top of the head, a little above the rig's head bone.
            const Vec4 clip = view.viewProj * Vec4(who->position() + Vec3(0, 1.85f, 0) * who->lossyScale().y, 1);
            // Dividing by w gives -1 to 1 across the window, which is then mapped to pixels: 0
            // becomes 640 in a window 1280 wide. Y grows upwards, as in the title's box, so a head
            // below the title has the smaller y.
            const Vec2 head((clip.x / clip.w + 1) * 0.5f * window.x, (clip.y / clip.w + 1) * 0.5f * window.y);
            if (head.x < box.min.x || head.x > box.max.x) continue;  // beside the title, not under it
            EXPECT_LT(head.y, box.min.y) << who->name() << "'s head reaches into the title";
        }
    }
}

TEST_F(StartMenuTest, ANameNeedsThreeCharactersAndTheFieldKeepsItsLimit) {
    open();
    menu->ButtonNewGame();
    menu->ButtonChoose(2);
    // The refusal names the case in the menu's own words, and going back keeps what was typed.
    menu->name_field->setText("An");
    menu->ButtonStartGame();
    frame();
    EXPECT_TRUE(menu->input_error);
    EXPECT_EQ(menu->text_error_name->text, "enter your name");
    menu->ButtonBack();
    frame();
    EXPECT_TRUE(menu->choose_menu);
    EXPECT_EQ(menu->name_field->text, "An");
    menu->ButtonChoose(2);
    // The limit comes from the scene's field, and the case of forty letters adapts to it. The last
    // case spells out its result, so it holds only for a limit of 16.
    const int limit = menu->name_field->characterLimit;
    ASSERT_GT(limit, 3);
    // Length is counted in characters, not bytes: "Ян" takes four bytes in UTF-8 and is refused,
    // while "Яна" passes with three characters.
    struct Case {
        std::string typed, kept;  // kept empty: refused
    } cases[] = {
        {"Ян", ""},          {"Al", ""},          {"", ""},     {"Яна", "Яна"},   {"Bob", "Bob"},
        {"   ", "   "},     // spaces count as characters
        {std::string(40, 'x'), std::string(static_cast<size_t>(limit), 'x')},
        {"Александра Константиновна", "Александра Конст"},
    };
    for (const Case& c : cases) {
        // Removes a name accepted by an earlier case, which would make a refusal look like a
        // success. No frame runs in this loop, so the menu stays loaded after an accepted name.
        store->DeleteAll();
        menu->name_field->setText(c.typed);
        menu->ButtonStartGame();
        if (c.kept.empty()) {
            EXPECT_FALSE(store->HasKey("playername_save")) << c.typed;
            EXPECT_TRUE(menu->input_error) << c.typed;
            EXPECT_EQ(menu->input_error_text_a, 1) << c.typed;
        } else {
            EXPECT_EQ(store->GetString("playername_save"), c.kept) << c.typed;
        }
    }
}

TEST_F(StartMenuTest, TheErrorHoldsATenthOfASecondThenFadesAndARepeatRestartsIt) {
    open();
    menu->ButtonNewGame();
    menu->ButtonChoose(1);
    menu->name_field->setText("K");
    menu->ButtonStartGame();
    // Five frames, about 0.083 s, so still inside the 0.1 s during which the message keeps full
    // strength.
    run(0.09f);
    EXPECT_TRUE(shown(menu->input_error_text));
    EXPECT_EQ(menu->input_error_text_a, 1);
    run(1.0f);
    // The alpha falls by 0.6 a second, so the expected value is about 0.41. Whole frames add up to
    // about 1.083 s instead of 1.09, which the tolerance of 0.02 covers.
    EXPECT_NEAR(menu->input_error_text_a, 1 - 0.6f * 0.99f, 0.02f);  // 1.09 s shown, 0.99 s of it fading
    EXPECT_NEAR(menu->text_error_name->color.g, 0.43f, 1e-4f);
    menu->ButtonStartGame();
    EXPECT_EQ(menu->input_error_text_a, 1) << "a second error shows the message at full strength again";
    // Holding for 0.1 s and fading for 1 / 0.6, about 1.67 s, ends at roughly 1.77 s, so two
    // seconds are enough for the message to go.
    run(2.0f);
    EXPECT_FALSE(menu->input_error);
    EXPECT_FALSE(shown(menu->input_error_text));
}

TEST_F(StartMenuTest, TappingTheHintDrawsAnotherOneAndAOneHintListNeverChanges) {
    open();
    for (int i = 0; i < 20; ++i) {
        const std::string before = menu->text_advice->text;
        menu->ButtonNextAdvice();
        // Three more draws may all hit the same hint; then it stays, else it changes.
        if (menu->text_advice->text == before) {
            // advice_nomber is the number just drawn and last_advice_nomber that of the hint on
            // show, so an unchanged text means the final draw hit the same one.
            EXPECT_EQ(menu->advice_nomber, menu->last_advice_nomber);
        }
        EXPECT_EQ(menu->text_advice->text, menu->en_advices[static_cast<size_t>(menu->last_advice_nomber)]);
    }
    menu->en_advices = {"Only one tip."};
    // The old index may lie past the end of the shortened list, so it is set back along with the
    // text. Each draw can now give only 0, and the button must still return instead of searching
    // for a different hint.
    menu->last_advice_nomber = 0;
    menu->text_advice->text = "Only one tip.";
    for (int i = 0; i < 5; ++i) {
        menu->ButtonNextAdvice();
        EXPECT_EQ(menu->text_advice->text, "Only one tip.");
    }
}

TEST_F(StartMenuTest, TheIdleCameraHeadsForTheSecondViewThenBackEveryFiftySeconds) {
    open();
    GameObject& cam = *menu->Main_camera;
    const Vec3 p0 = menu->camera_default_point0->position(), p1 = menu->camera_default_point1->position();
    float last = distance(cam.position(), p1);
    // Stops at 24 s, short of the turn at 25 s, since the distance must shrink in each of these
    // seconds.
    for (int i = 0; i < 24; ++i) {
        run(1);
        const float d = distance(cam.position(), p1);
        EXPECT_LT(d, last) << "second " << i << ": towards the second viewpoint";
        last = d;
    }
    run(2);  // past 25 s
    last = distance(cam.position(), p0);
    for (int i = 0; i < 22; ++i) {
        run(1);
        EXPECT_LT(distance(cam.position(), p0), last) << "second " << 27 + i << ": back towards the first";
        last = distance(cam.position(), p0);
    }
    run(3);  // past 50 s: the cycle starts again
    // About 51 s have passed in all, so a timer below 3.5 shows that it was set back near 50 s.
    EXPECT_LT(menu->cam_move_timer, 3.5f);
    const float d = distance(cam.position(), p1);
    run(1);
    EXPECT_LT(distance(cam.position(), p1), d);
    // One second moves 5 % of the way (a frame at a time, so a little less than that overall).
    const Vec3 start = cam.position();
    run(1);
    // Each frame covers 0.05 / 60 of the distance that is left, so a second covers 1 - (1 - 0.05 /
    // 60)^60, about 0.0488.
    const float moved = distance(start, cam.position()) / distance(start, p1);
    EXPECT_NEAR(moved, 0.05f, 0.003f);
}

TEST_F(StartMenuTest, APickDancesOneOfThreeDancesAndTheCameraClosesInOnThePicked) {
    open();
    std::set<std::string> dances;
    // The dance is drawn at random, so the loop repeats until all three have been seen, with 30
    // picks as the bound. Even rounds pick the woman and odd rounds the man; the set collects from
    // both.
    for (int i = 0; i < 30 && dances.size() < 3; ++i) {
        menu->ButtonNewGame();
        menu->ButtonChoose(i % 2 ? 1 : 2);
        const Animator& a = i % 2 ? *menu->Animator_man : *menu->Animator_woman;
        // Read before any frame runs, because the flag is let go after 0.1 s.
        for (const char* d : {"dance_1", "dance_2", "dance_3"})
            if (a.getBool(d)) dances.insert(d);
        run(0.15f);
        for (const char* d : {"dance_1", "dance_2", "dance_3"}) EXPECT_FALSE(a.getBool(d)) << d << " is let go after 0.1 s";
        run(1.5f);
        const Vec3 close = (i % 2 ? menu->camera_man_point : menu->camera_woman_point)->position();
        EXPECT_LT(distance(menu->Main_camera->position(), close), 0.15f) << "the camera stands at the picked one";
    }
    EXPECT_EQ(dances.size(), 3u);
}

TEST_F(StartMenuTest, OtherGamesOpensTheDeveloperPageOfTheSettings) {
    open();
    menu->ButtonOtherGames();
    ASSERT_EQ(urls.opened.size(), 1u);
    EXPECT_EQ(urls.opened[0], "https://play.example.com/store/apps/developer?id=Torvik");
}

TEST_F(StartMenuTest, TheSplashLoadsTheMenuAtTheEndOfItsLogo) {
    open();
    // Replaces the menu scene that open() loaded, so menu must not be used after this.
    ASSERT_TRUE(engine->loadScene(0).ok);
    // Two seconds in, the logo is still playing; at 3.5 s in total the menu must have been loaded.
    run(2.0f);
    EXPECT_EQ(engine->sceneIndex(), 0);
    GameObject* loading = engine->scene()->findAny("text_load");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->activeInHierarchy()) << "the loading text shows while the logo plays";
    run(1.5f);
    EXPECT_EQ(engine->sceneIndex(), 1);
}

}  // namespace

TEST_F(StartMenuTest, ALinkThatCannotOpenTellsThePlayerInTheGamesLanguage) {
    // A file address must be refused before it reaches the opener, which is why opened stays empty
    // below.
    settings = Settings{nlohmann::json{{"services", {{"developerPageUrl", "file:///etc/passwd"}}}}};
    open();
    PlayerNotice notice;
    engine->provide(&notice);
    for (const auto& [russian, text] : {std::pair{false, "Could not open the page"}, {true, "Не удалось открыть страницу"}}) {
        SCOPED_TRACE(text);
        language.setRussian(russian);
        // Assigned in place because the engine holds the address of this object. Without the
        // reset, the first round's notice would still be visible in the second.
        notice = PlayerNotice{};
        menu->ButtonOtherGames();
        EXPECT_TRUE(urls.opened.empty());
        EXPECT_TRUE(notice.visible());
        EXPECT_EQ(notice.text(), text);
    }
    // One that opens says nothing.
    settings = Settings{nlohmann::json{{"services", {{"developerPageUrl", "https://play.example.com/x"}}}}};
    notice = PlayerNotice{};
    menu->ButtonOtherGames();
    EXPECT_EQ(urls.opened.size(), 1u);
    EXPECT_FALSE(notice.visible());
}
