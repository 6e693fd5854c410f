// The rating terminal: where it is placed, its distances, the dialogue's stages and buttons,
// the connectivity check, the review flow's outcomes and the removal.
#include <atomic>
#include <fstream>
#include <thread>

#include "guidance/rating_terminal.h"
#include "guidance/rating_terminal_spawn.h"
#include "guidance_fixture.h"
#include "loopback_server.h"
#include "platform/anim/animator.h"

namespace {

// The fixture puts the terminal together by hand, without a scene file. The tests press buttons by
// calling the component's methods, then read the objects' active flags, the dialogue label, the
// store and the log.
struct Terminal : tvtest::GuidanceTest {
    tv::Rating_terminal* terminal = nullptr;
    // Becomes false once the object is destroyed. The tests check removal through this reference
    // because the plain pointers below would still hold their old address by then.
    tv::Ref<tv::GameObject> object;
    tv::GameObject* camera = nullptr;
    tv::GameObject* dark = nullptr;
    tv::GameObject *panel = nullptr, *rating = nullptr, *noConnection = nullptr, *success = nullptr;
    tv::GameObject *rate = nullptr, *changeMind = nullptr, *no = nullptr, *remove = nullptr;
    tv::Text* dialog = nullptr;

    // The name goes into the store before the terminal exists, so its lines can include it from
    // the start. The camera is put 100 away, well outside the 22 at which the panel opens. The
    // frame at the end lets the component run once with all its fields set, so a test can read the
    // first stage straight after this call.
    void build(float language = 0, const std::string& name = "Ivan") {
        store->SetString("playername_save", name);
        garage(language);
        camera = scene->createObject("Main Camera");
        camera->setLocalPosition({0, 0, 100});
        dark = scene->createObject("Effect_darkUI");
        tv::GameObject* o = scene->createObject("rating_terminal");
        object = o;
        panel = scene->createObject("UI_rating_terminal", o);
        rating = scene->createObject("UI_terminal_display", panel);
        noConnection = scene->createObject("UI_display_no_connection", panel);
        success = scene->createObject("UI_display_success", panel);
        rate = scene->createObject("Button_rating", panel);
        changeMind = scene->createObject("Button_changemind", panel);
        no = scene->createObject("Button_no", panel);
        remove = scene->createObject("Button_delete", panel);
        terminal = o->addComponent<tv::Rating_terminal>();
        terminal->UI_rating_terminal = panel;
        terminal->UI_terminal_display = rating;
        terminal->UI_display_no_connection = noConnection;
        terminal->UI_display_success = success;
        terminal->Button_rating = rate;
        terminal->Button_changemind = changeMind;
        terminal->Button_no = no;
        terminal->Button_delete = remove;
        terminal->text_dialog = dialog = label("text_dialog", panel);
        terminal->text_no_connect = label("text_no_connect", noConnection);
        terminal->Animator_human = o->addComponent<tv::Animator>();
        frame();
    }
    /// Which of rate, change mind, no, remove, rating display and success display show.
    std::string looks() const {
        // One digit per object in the order of the list, so one comparison checks the whole stage.
        // "101010" means that rate, no and the rating display are on while change mind, remove and
        // the success display are off. These are the objects' own flags, which can be read while
        // the panel around them is closed.
        std::string s;
        for (const tv::GameObject* g : {rate, changeMind, no, remove, rating, success}) s += g->activeSelf() ? '1' : '0';
        return s;
    }
};

TEST_F(Terminal, ThePanelOpensInside22MetresAndTheDarkEffectGoesInside6AndAHalf) {
    build();
    struct Case {
        float d;
        bool panel, dark;
    };
    // Both limits are exclusive: at exactly 22 the panel is still closed and at 21.99 it is open;
    // at exactly 6.5 the dark effect is still on and at 6.49 it is off. The cases run from far to
    // near on one terminal, so each starts from the state the last one left.
    for (const Case& c : {Case{30, false, true}, Case{22, false, true}, Case{21.99f, true, true}, Case{6.5f, true, true},
                          Case{6.49f, true, false}, Case{0, true, false}}) {
        // The terminal is never moved from the origin, so the x of the camera is the distance
        // itself.
        camera->setLocalPosition({c.d, 0, 0});
        run(0.55);
        EXPECT_EQ(panel->activeSelf(), c.panel) << c.d;
        // The connectivity check is expected to be on exactly when the panel is open, so it shares
        // the limit of 22.
        EXPECT_EQ(terminal->check_connection, c.panel) << c.d;
        EXPECT_EQ(dark->activeSelf(), c.dark) << c.d;
    }
}

TEST_F(Terminal, StagesShowTheirButtonsAndLinesInEachLanguage) {
    struct Case {
        float language;
        const char* greeting;
        const char* sorry;
        const char* goodbye;
    };
    // Language 0 is English and 1 is Russian. The name comes from the default argument of build.
    // The goodbye has it only in Russian, so the two languages are not word for word the same.
    for (const Case& c :
         {Case{0, "Hello handsome! In this terminal you can rate the game",
               "Ivan! I'm so sorry... Find me again if you change your mind...",
               "Goodbye! It's your choice, we'll never meet again..."},
          Case{1, "Привет красавчик! В этом терминале ты можешь оценить игру",
               "Ivan! Мне так жаль... Найди меня снова, если ты передумаешь...",
               "Прощай Ivan! Это твой выбор, больше мы с тобой не увидимся..."}}) {
        // GoogleTest has already called SetUp once and calls TearDown after the body. Taking down
        // first and setting up again keeps those calls in pairs and gives each case a new store,
        // without the key that the last case left in it.
        TearDown();
        SetUp();
        build(c.language);
        EXPECT_EQ(looks(), "101010");
        EXPECT_EQ(dialog->text, c.greeting);
        terminal->ButtonNo();
        EXPECT_EQ(terminal->dialog_stage, 1);
        // After the refusal, change mind and remove take the place of rate and no, while the
        // rating display stays: "101010" becomes "010110".
        EXPECT_EQ(looks(), "010110");
        EXPECT_EQ(dialog->text, c.sorry);
        EXPECT_TRUE(terminal->Animator_human->getBool("dialog_next_pose"));
        terminal->ButtonDelete();
        EXPECT_EQ(looks(), "000000");
        EXPECT_EQ(dialog->text, c.goodbye);
        EXPECT_TRUE(store->HasKey("no_rating_save"));
    }
}

TEST_F(Terminal, RemovedSixSecondsAfterTheRemoveButton) {
    build();
    // The remove button only shows in the stage that follows the refusal, so the test goes through
    // that stage as a player would.
    terminal->ButtonNo();
    terminal->ButtonDelete();
    // The two waits close in on the six seconds: at 5.9 s the object is still there, at 6.1 s it
    // is gone.
    run(5.9);
    EXPECT_TRUE(object);
    run(0.2);
    EXPECT_FALSE(object);
}

TEST_F(Terminal, TheStoreButtonStoresTheKeyAndKeepsTheStage) {
    build();
    terminal->ButtonGoToGP();
    // The address is recorded in a list, so the test can compare the whole list and also see that
    // the page was opened just once.
    EXPECT_EQ(urls.opened, std::vector<std::string>{"market://details?id=com.torvikstudio.torviksimulator"});
    EXPECT_TRUE(store->HasKey("no_rating_save"));
    EXPECT_EQ(terminal->dialog_stage, 0);
    // Seven seconds is longer than the six that removal takes after the remove button. The
    // terminal is still there, so storing the key does not by itself start the removal.
    run(7);
    EXPECT_TRUE(object);
}

TEST_F(Terminal, TheReviewFlowStoresTheKeyOnlyWhenItsRequestSucceeds) {
    struct Case {
        bool requestFails, launchFails;
        bool keyStored;
        int errorLines;
        int stars;
    };
    // The third case tells the two steps apart: the request succeeds and the launch fails, so the
    // key is stored although an error line is logged and no stars arrive. In the second case the
    // request itself fails, and the key stays absent.
    for (const Case& c : {Case{false, false, true, 0, 5}, Case{true, false, false, 1, 0}, Case{false, true, true, 1, 0}}) {
        TearDown();
        SetUp();
        // Set after the new SetUp and before the button is pressed, so the outcome is fixed by the
        // time the flow starts.
        review().setSettings({c.requestFails, c.launchFails, 0.3, 5});
        build(1);
        terminal->ButtonReview();
        // Thanks at once, whatever the store answers.
        EXPECT_EQ(terminal->dialog_stage, 3);
        EXPECT_EQ(looks(), "000001");
        EXPECT_EQ(dialog->text, "Спасибо Ivan! Твое мнение очень важно для нас.");
        EXPECT_TRUE(terminal->Animator_human->getBool("dialog_success_pose"));
        // The thanks were checked before any time passed. The key, the log line and the stars
        // depend on the store's answer, so they are read only after this wait.
        run(1.5);
        EXPECT_EQ(store->HasKey("no_rating_save"), c.keyStored) << c.requestFails << c.launchFails;
        EXPECT_EQ(logCount("Ошибка подключения"), c.errorLines) << c.requestFails << c.launchFails;
        EXPECT_EQ(review().lastStars(), c.stars);
    }
}

TEST_F(Terminal, NoConnectionOffersTheStorePageUntilACheckSucceeds) {
    tvtest::LoopbackServer server;
    std::atomic<bool> up{false};
    server.server.Get("/", [&](const httplib::Request&, httplib::Response& res) { res.status = up ? 204 : 500; });
    // A port nobody listens on first: the check fails at the network level.
    settings.merge({{"services", {{"connectionCheckUrl", tvtest::LoopbackServer::nowhere("/")}}}});
    // With the network off each request fails at once, and the second half of the test could never
    // see a connection.
    web().setNetworkAllowed(true);
    build();
    // A distance of 5 is inside the 22, which opens the panel and with it turns on the
    // connectivity check.
    camera->setLocalPosition({5, 0, 0});
    // The request runs in real time on another thread while the game moves only by frames, so each
    // round does a frame and a short sleep. After 600 rounds, at least 3 s, it gives up and leaves
    // it to the checks that follow to fail.
    auto until = [&](auto done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    until([&] { return logged("no connection"); });
    EXPECT_TRUE(noConnection->activeSelf());
    EXPECT_FALSE(rating->activeSelf());
    EXPECT_EQ(terminal->text_no_connect->text, "NO INTERNET CONNECTION");
    // An HTTP error still means the device is online: only the request completing matters.
    settings.merge({{"services", {{"connectionCheckUrl", server.url("/")}}}});
    // The address was changed under a running terminal, so a later check has to pick up the new
    // one without a rebuild.
    until([&] { return logged("connection"); });
    EXPECT_FALSE(noConnection->activeSelf());
    EXPECT_TRUE(rating->activeSelf());
}

TEST_F(Terminal, TheSpawnerPlacesOneTerminalUnlessTheKeyIsThere) {
    for (const bool dismissed : {false, true}) {
        TearDown();
        SetUp();
        // The key has to be in the store before the scene loads, because the spawner decides in
        // its first steps whether to place anything.
        if (dismissed) store->SetInt("no_rating_save", 1);
        // The template is an object of a tiny scene file.
        const auto file = std::filesystem::temp_directory_path() / "torvik_terminal_spawn.json";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the loader opens it.
        std::ofstream(file) << R"({"scene": "spawn", "objects": [{"name": "Spawner", "components": [{"type": "Rating_terminal_spawn",
            "fields": {"rate_terminal_template": "kiosk", "spawn_terminal_points": [
              {"position": [10, 20, 30], "rotation": [0, 90, 0]}, {"position": [-5, 20, 7], "rotation": [0, 0, 0]}]}}]}],
            "templates": [{"name": "kiosk"}]})";
        // Fixes the random choice at index 1, the second point of the list, which is why x = -5
        // and z = 7 are expected below and not 10 and 30.
        random.next = {1};
        const tv::SceneLoadResult loaded = engine->loadSceneFile(file);
        ASSERT_TRUE(loaded.ok) << loaded.describe();
        // Loading replaces the scene, so the fixture's pointer must be taken again before anything
        // uses it.
        scene = engine->scene();
        frame();
        int found = 0;
        for (tv::GameObject* o : scene->objects()) {
            // Compares only the start of the name, so a copy whose name has something added after
            // the template's is counted too.
            if (o->name().rfind("kiosk", 0) != 0) continue;
            ++found;
            EXPECT_NEAR(o->position().x, -5, 1e-4);
            EXPECT_NEAR(o->position().z, 7, 1e-4);
        }
        // The lambda that lists the object names runs only when the comparison fails.
        EXPECT_EQ(found, dismissed ? 0 : 1) << [&] { std::string n; for (tv::GameObject* o : scene->objects()) n += o->name() + " "; return n; }();
        std::filesystem::remove(file);
    }
}

}  // namespace
