/*
 * Drives the start menu as three screens, of which main_menu, choose_menu and choose_menu_selected
 * name the current one. The button operations change these flags, and update() shows the matching
 * panels and characters on each frame. A new game goes from a wiped store through the choice of a
 * character and a name to the city scene; a stored "continue_save" leads there directly. The
 * camera belongs to update() on the first two screens and to a routine after a pick, so flags and
 * routine have to change together.
 */
#include "core/start_game.h"

#include <algorithm>

#include "core/saved_game.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/device/game_language.h"
#include "platform/device/settings.h"
#include "platform/device/system_info.h"
#include "platform/device/url_opener.h"
#include "platform/loop/engine.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace tv {

namespace {
constexpr int kCityScene = 2;
constexpr float kErrorHold = 0.1f;          // seconds at full opacity before the fade
constexpr float kErrorFadePerSecond = 0.6f;
const Color kErrorColor{1, 0.43f, 0.43f, 1};
// Grey levels of the continue label, with and without a game to continue.
constexpr float kContinueOn = 0.783f, kContinueOff = 0.245f;
// Shares of the remaining way per second rather than speeds, so the camera slows down as it nears
// its target.
constexpr float kMovePerSecond = 0.05f, kTurnPerSecond = 0.06f;
constexpr float kZoomStep = 0.02f;          // share of the way to the character per step
constexpr double kZoomWait = 0.01;
// Seconds a dance flag stays set before dance() clears it again.
constexpr double kDanceHold = 0.1;

// Ties a Text member to its two captions. The pointer to member lets one constant table serve
// whichever instance fillLabels() runs on.
struct Label {
    Ref<Text> Start_game::*label;
    const char* ru;
    const char* en;
};
// A fixed caption needs only a row here to be filled in. text_advice has none, because
// showAdvice() changes its text while the menu runs.
const Label kLabels[] = {
    {&Start_game::text_game_name, "Симулятор Торвика", "TORVIK SIMULATOR"},
    {&Start_game::text_button_continue, "продолжить", "continue"},
    {&Start_game::text_button_newgame, "новая игра", "new game"},
    {&Start_game::text_button_othergames, "другие игры", "other games"},
    {&Start_game::text_choose_character, "выбери персонажа", "choose a character"},
    {&Start_game::text_error_name, "введите имя", "enter your name"},
    {&Start_game::text_header_choose_name, "выбери имя", "choose a name"},
    {&Start_game::text_button_name_select, "выбрать", "select"},
};

// An unset reference is skipped, so the callers need no checks of their own.
void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void Start_game::start() {
    const auto* device = scene().services().get<SystemInfo>();
    // Has to come first, as advices() and fillLabels() choose by language_nomber.
    language_nomber = saved_game::readLanguage(store(), device ? device->language : std::string());
    if (auto* l = scene().services().get<GameLanguage>()) l->setRussian(language_nomber == 1);
    // With any other stored number the scene's own texts stay as they are.
    if (language_nomber == 1 || language_nomber == 0) {
        const auto& list = advices();
        // An empty list gives index 0, which showAdvice() then refuses.
        advice_nomber = list.empty() ? 0 : random().range(0, static_cast<int>(list.size()) - 1);
        last_advice_nomber = advice_nomber;
        showAdvice(advice_nomber);
        fillLabels();
    }
    // The flags are also schema fields, so they are all set here to open the main menu whatever
    // values they came with.
    main_menu = true;
    choose_menu = choose_menu_selected = choose_man = choose_woman = false;
    colourContinue();
    cam_move_timer = 0;
    // Only the position is set; the angles stay as the scene has them until the idle drift turns
    // them.
    if (Main_camera && camera_default_point0) Main_camera->setPosition(camera_default_point0->position());
    show(input_error_text, false);
}

void Start_game::update() {
    const float dt = deltaTime();
    if (input_error) updateError(dt);
    // The buttons leave exactly one of the three screen flags set, so only one of these blocks
    // takes effect in a frame.
    if (main_menu) {
        updateIdleCamera(dt);
        showScreens(true, false, false, false);
    }
    if (choose_menu) {
        showScreens(false, true, false, true);
        if (Main_camera && camera_choosemenu_point) {
            // Placed anew on each frame, which also undoes whatever way the zoom had gone when the
            // player comes back from the name screen.
            if (!choose_man && !choose_woman) Main_camera->setPosition(camera_choosemenu_point->position());
            Main_camera->setLocalEulerAngles(camera_choosemenu_point->localEulerAngles());
        }
    }
    // The camera is not touched here, because Move_camera_to_human() is moving it.
    if (choose_menu_selected) showScreens(false, false, true, true);
}

// Sets all five objects on each call, so nothing from the previous screen stays visible. Both
// characters share one switch and remain in view after the pick.
void Start_game::showScreens(bool mainPanel, bool choosePanel, bool namePanel, bool characters) {
    show(UI_main_start, mainPanel);
    show(UI_choose_character, choosePanel);
    show(UI_choose_character_name, namePanel);
    show(MainCharacter_man, characters);
    show(MainCharacter_woman, characters);
}

void Start_game::updateError(float dt) {
    show(input_error_text, true);
    input_error_timer += dt;
    // The message stands at full opacity for 0.1 seconds, then fades at 0.6 a second, which takes
    // about 1.7 seconds more.
    if (input_error_timer <= kErrorHold) return;
    if (text_error_name) text_error_name->color = {kErrorColor.r, kErrorColor.g, kErrorColor.b, input_error_text_a};
    input_error_text_a = std::clamp(input_error_text_a - kErrorFadePerSecond * dt, 0.0f, 1.0f);
    // Clearing input_error stops the calls from update() until InputError() raises it again.
    if (input_error_text_a <= 0) {
        show(input_error_text, false);
        input_error = false;
    }
}

// Drifts back and forth by time, not by arrival: one kCameraLeg towards point 1, the next towards
// point 0, then the timer starts over. The camera turns round at the end of a leg however far it
// has come.
void Start_game::updateIdleCamera(float dt) {
    cam_move_timer += dt;
    if (cam_move_timer > 2 * kCameraLeg) cam_move_timer = 0;
    const Ref<GameObject>& target = cam_move_timer <= kCameraLeg ? camera_default_point1 : camera_default_point0;
    if (target) moveCameraTowards(*target, dt);
}

void Start_game::moveCameraTowards(const GameObject& target, float dt) {
    if (!Main_camera) return;
    // A frame of 0.02 seconds covers 0.001 of the remaining way. The clamp keeps a very long frame
    // from carrying the camera past its target.
    const float move = std::clamp(dt * kMovePerSecond, 0.0f, 1.0f);
    const float turn = std::clamp(dt * kTurnPerSecond, 0.0f, 1.0f);
    GameObject& cam = *Main_camera;
    cam.setPosition(cam.position() + (target.position() - cam.position()) * move);
    // Each angle on its own, as the viewpoints are set up to be reached without a wrap.
    const Vec3 from = cam.localEulerAngles();
    // A plain difference: going from 350 to 10 would turn back through 340 degrees instead of
    // forward through 20.
    cam.setLocalEulerAngles(from + (target.localEulerAngles() - from) * turn);
}

const std::vector<std::string>& Start_game::advices() const { return language_nomber == 1 ? ru_advices : en_advices; }

void Start_game::showAdvice(int index) {
    const auto& list = advices();
    // An index outside the list leaves the shown advice as it is, which also covers an empty list.
    if (text_advice && index >= 0 && index < static_cast<int>(list.size())) text_advice->text = list[static_cast<size_t>(index)];
}

void Start_game::fillLabels() {
    for (const Label& l : kLabels) {
        if (const Ref<Text>& t = this->*l.label) t->text = language_nomber == 1 ? l.ru : l.en;
    }
}

void Start_game::colourContinue() {
    if (!text_button_continue) return;
    // Only the key's presence counts. ButtonChoose() writes it and newGameWipe() removes it, so
    // the colour has to be set again whenever the main menu comes back.
    const bool saved = store().HasKey("continue_save");
    const float level = saved ? kContinueOn : kContinueOff;
    text_button_continue->color = {level, level, level, 1};
    // The label sits on its button: without a game to continue the button is disabled too, so
    // the menu keys pass it by and the menu never opens with it focused.
    if (GameObject* card = text_button_continue->gameObject().parent()) {
        if (auto* button = card->getComponent<Button>()) button->interactable = saved;
    }
}

void Start_game::playClick() {
    auto* source = gameObject().getComponent<AudioSource>();
    if (!source) return;
    // Set on each click, so the source plays this sound whatever clip it held before.
    source->clip = click_sound;
    source->play();
}

// Shared by the new game and the continued one. Without an engine the menu simply stays up and the
// log tells why.
void Start_game::loadCity() {
    if (Engine* engine = scene().services().engine) engine->requestSceneLoad(kCityScene);
    else log().error("start menu: no engine to load the city with");
}

void Start_game::ButtonNextAdvice() {
    playClick();
    // The same test as in start(): in these cases no advice was put up, so there is none to
    // replace.
    if (language_nomber != 1 && language_nomber != 0) return;
    const auto& list = advices();
    if (list.empty()) return;
    const int last = static_cast<int>(list.size()) - 1;
    advice_nomber = random().range(0, last);
    // Up to three more draws look for an advice other than the one shown. With two advices and
    // even draws, all four repeat in 1 case out of 16; with a single advice they always do. The
    // text then stays.
    for (int retry = 0; retry < 3 && advice_nomber == last_advice_nomber; ++retry) advice_nomber = random().range(0, last);
    if (advice_nomber == last_advice_nomber) return;
    last_advice_nomber = advice_nomber;
    showAdvice(advice_nomber);
}

void Start_game::ButtonNewGame() {
    playClick();
    // The wipe happens at once, before a character is picked, so going back from the choice finds
    // no game to continue. The language already read stays in language_nomber, and the menu goes
    // on in it.
    saved_game::newGameWipe(store());
    main_menu = false;
    choose_menu = true;
    choose_menu_selected = false;
}

void Start_game::ButtonContinueGame() {
    // colourContinue() disables the button only if it finds one above the label, so the key is
    // tested here too. Without it not even the click is heard.
    if (!store().HasKey("continue_save")) return;
    playClick();
    loadCity();
}

void Start_game::ButtonOtherGames() {
    playClick();
    // An empty result means success; otherwise it holds the reason, which goes to the log.
    const std::string fault = openSettingUrlForPlayer(scene().services(), "/services/developerPageUrl");
    if (!fault.empty()) log().error("other games: " + fault);
}

void Start_game::ButtonChoose(int sexual) {
    // Refused before anything changes: no click, no stored value, and the screen stays.
    if (sexual != 1 && sexual != 2) {
        log().warning("start menu: no character " + std::to_string(sexual) + " (1 man, 2 woman)");
        return;
    }
    playClick();
    // Set before the routines start, since Move_camera_to_human() reads choose_woman at each step
    // to find its end point.
    choose_man = sexual == 1;
    choose_woman = sexual == 2;
    player_name = choose_woman ? "Karina" : "Kostya";
    store().SetInt("sexual_character", sexual);
    if (choose_woman) startRoutine("Animation_choose_woman", Animation_choose_woman());
    else startRoutine("Animation_choose_man", Animation_choose_man());
    // Replaces whatever the field held, so a second pick after going back starts from that
    // character's default name.
    if (name_field) name_field->setText(player_name);
    startRoutine("Move_camera_to_human", Move_camera_to_human());
    // From here on update() no longer writes to the camera, which leaves it to the zoom.
    main_menu = choose_menu = false;
    choose_menu_selected = true;
    // Stored at the pick rather than at the start of play, so the main menu offers to continue
    // even if the player goes back from the name screen.
    store().SetInt("continue_save", 1);
}

void Start_game::ButtonStartGame() {
    playClick();
    player_name = name_field ? name_field->text : std::string();
    // std::string::size() would count a Cyrillic letter as two, hence utf8Length(). A name that is
    // too short keeps the player on this screen and never reaches the store.
    if (utf8Length(player_name) < static_cast<size_t>(kMinNameLength)) {
        InputError();
        return;
    }
    // Stored before the scene is requested, so the name is in place when the city loads.
    store().SetString("playername_save", player_name);
    loadCity();
}

// Goes one screen back per press: from the name to the choice, from the choice to the main menu.
// On the main menu it does nothing, without a click.
void Start_game::ButtonBack() {
    if (choose_menu_selected) {
        // Back to the choice: the camera returns to the pair, the pick can be made again.
        playClick();
        // A zoom still running would set the camera against update(), which holds it on the pair
        // again, and with choose_woman cleared below it would head for the man's point.
        stopRoutine("Move_camera_to_human");
        choose_menu_selected = choose_man = choose_woman = false;
        choose_menu = true;
    } else if (choose_menu) {
        playClick();
        choose_menu = false;
        main_menu = true;
        // The menu's own view again, as at the start: the idle drift from the choice's close
        // view would take minutes to bring the car back into sight.
        cam_move_timer = 0;
        if (Main_camera && camera_default_point0) {
            Main_camera->setPosition(camera_default_point0->position());
            // The choice screen has turned the camera to its own viewpoint, so the angles are
            // restored along with the position.
            Main_camera->setLocalEulerAngles(camera_default_point0->localEulerAngles());
        }
        colourContinue();  // a pick has stored "continue_save" by now, or the wipe removed it
    }
}

// Starts the message from the beginning even if an earlier one is still fading. The text object
// itself is switched on by updateError() at the next update.
void Start_game::InputError() {
    input_error_timer = 0;
    input_error_text_a = 1;
    if (text_error_name) text_error_name->color = kErrorColor;
    input_error = true;
}

Routine Start_game::Move_camera_to_human() {
    // About fifty steps with a wait after each, so the zoom takes at least half a second or so.
    for (float t = 0; t < 1; t += kZoomStep) {
        const Ref<GameObject>& close = choose_woman ? camera_woman_point : camera_man_point;
        if (Main_camera && camera_choosemenu_point && close) {
            const Vec3 a = camera_choosemenu_point->position(), b = close->position();
            // Worked out from the two fixed viewpoints and not from the camera's present place, so
            // no error builds up and an interrupted zoom starts cleanly.
            Main_camera->setPosition(a + (b - a) * std::clamp(t, 0.0f, 1.0f));
        }
        co_await wait(kZoomWait);
    }
}

// Raises one dance flag as a short pulse. The reference is taken by value because a coroutine
// keeps its own copy of such a parameter across the wait.
Routine Start_game::dance(Ref<Animator> animator) {
    const int roll = random().range(0, 29);
    // Rolls 0 to 10 give the first dance, 11 to 20 the second and the rest the third, so the first
    // is slightly likelier.
    const char* bool_name = roll <= 10 ? "dance_1" : roll <= 20 ? "dance_2" : "dance_3";
    if (animator) animator->setBool(bool_name, true);
    co_await wait(kDanceHold);
    // The same flag is cleared that was set above; the reference is tested again because the scene
    // may have changed during the wait.
    if (animator) animator->setBool(bool_name, false);
}

Routine Start_game::Animation_choose_man() { return dance(Animator_man); }
Routine Start_game::Animation_choose_woman() { return dance(Animator_woman); }

// The routines are left off this list, as ButtonChoose() starts them itself; InputError is on it
// although ButtonStartGame() also calls it directly.
void Start_game::describe(ComponentSchema<Start_game>& s) {
    s.field("Main_camera", &Start_game::Main_camera)
        .field("MainCharacter_man", &Start_game::MainCharacter_man)
        .field("MainCharacter_woman", &Start_game::MainCharacter_woman)
        .field("Animator_man", &Start_game::Animator_man)
        .field("Animator_woman", &Start_game::Animator_woman)
        .field("camera_default_point0", &Start_game::camera_default_point0)
        .field("camera_default_point1", &Start_game::camera_default_point1)
        .field("camera_choosemenu_point", &Start_game::camera_choosemenu_point)
        .field("camera_man_point", &Start_game::camera_man_point)
        .field("camera_woman_point", &Start_game::camera_woman_point)
        .field("UI_main_start", &Start_game::UI_main_start)
        .field("UI_choose_character", &Start_game::UI_choose_character)
        .field("UI_choose_character_name", &Start_game::UI_choose_character_name)
        .field("input_error_text", &Start_game::input_error_text)
        .field("name_field", &Start_game::name_field)
        .field("text_game_name", &Start_game::text_game_name)
        .field("text_button_continue", &Start_game::text_button_continue)
        .field("text_button_newgame", &Start_game::text_button_newgame)
        .field("text_button_othergames", &Start_game::text_button_othergames)
        .field("text_advice", &Start_game::text_advice)
        .field("text_choose_character", &Start_game::text_choose_character)
        .field("text_error_name", &Start_game::text_error_name)
        .field("text_header_choose_name", &Start_game::text_header_choose_name)
        .field("text_button_name_select", &Start_game::text_button_name_select)
        .field("ru_advices", &Start_game::ru_advices)
        .field("en_advices", &Start_game::en_advices)
        .field("click_sound", &Start_game::click_sound)
        .field("main_menu", &Start_game::main_menu)
        .field("choose_menu", &Start_game::choose_menu)
        .field("choose_menu_selected", &Start_game::choose_menu_selected)
        .field("choose_man", &Start_game::choose_man)
        .field("choose_woman", &Start_game::choose_woman)
        .field("player_name", &Start_game::player_name)
        .field("input_error", &Start_game::input_error)
        .field("input_error_timer", &Start_game::input_error_timer)
        .field("input_error_text_a", &Start_game::input_error_text_a)
        .field("cam_move_timer", &Start_game::cam_move_timer)
        .field("language_nomber", &Start_game::language_nomber)
        .field("advice_nomber", &Start_game::advice_nomber)
        .field("last_advice_nomber", &Start_game::last_advice_nomber)
        .op("ButtonNextAdvice", &Start_game::ButtonNextAdvice)
        .op("ButtonNewGame", &Start_game::ButtonNewGame)
        .op("ButtonContinueGame", &Start_game::ButtonContinueGame)
        .op("ButtonOtherGames", &Start_game::ButtonOtherGames)
        .op("ButtonChoose", &Start_game::ButtonChoose)
        .op("ButtonStartGame", &Start_game::ButtonStartGame)
        .op("ButtonBack", &Start_game::ButtonBack)
        .op("InputError", &Start_game::InputError);
}

TV_REGISTER_COMPONENT(Start_game)

}  // namespace tv
