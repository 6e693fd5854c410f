/*
 * Runs a terminal where the player can rate the game, as a short dialog in four stages. start
 * finds the scene objects and launches two endless routines: one measures the camera's distance
 * and sets check_connection, the other reads that flag and probes the network while the player is
 * near. The buttons for review, refusal and removal set dialog_stage and call UpdateInformation,
 * which redraws texts, buttons and displays from it. The review itself runs in two further
 * routines, the first fetching the info that the second needs.
 */
#include "guidance/rating_terminal.h"

#include "garage/garage_controller.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/device/settings.h"
#include "platform/device/system_info.h"
#include "platform/device/url_opener.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"
#include "platform/web/web_client.h"

namespace tv {

namespace {

// What is visible in one dialog stage. The rows of kStages are filled by position, so a change in
// the order of these fields must be made there too.
struct StageLook {
    bool rate, changeMind, no, remove, ratingDisplay, successDisplay;
};
// Indexed by dialog_stage: 0 the offer, 1 after a refusal, 2 the farewell with everything here
// hidden, 3 the thanks.
constexpr StageLook kStages[4] = {
    {true, false, true, false, true, false},
    {false, true, false, true, true, false},
    {false, false, false, false, false, false},
    {false, false, false, false, false, true},
};

// Compares first, so the half-second distance check does not set an object that is already in the
// right state.
void show(const Ref<GameObject>& o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}
void label(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

// With no controller object, or no Garage_controller on it, the terminal speaks English.
bool Rating_terminal::russian() const {
    const auto* g = garage_controller ? garage_controller->getComponent<Garage_controller>() : nullptr;
    return g && g->language_nomber == 1;
}

void Rating_terminal::start() {
    check_connection = false;
    dialog_stage = 0;
    // These lookups by name replace whatever references the fields held before start.
    garage_controller = scene().find("Garage_controller");
    main_camera = scene().find("Main Camera");
    effect_obj = scene().find("Effect_darkUI");
    player_name = store().GetString("playername_save");
    // Needs garage_controller for the language and player_name for the spoken line, so it comes
    // after both are set.
    UpdateInformation();
    startRoutine("Check_player_distance", Check_player_distance());
    startRoutine("_netChecker", _netChecker());
}

Routine Rating_terminal::Check_player_distance() {
    for (;;) {
        co_await wait(0.5);
        // The camera is looked up again whenever the reference is empty. Until one is found the
        // pass is skipped and the effect, the panel and check_connection keep their last state.
        if (!main_camera) main_camera = scene().find("Main Camera");
        if (!main_camera) continue;
        const float d = distance(gameObject().position(), main_camera->position());
        // The two limits are independent: the effect is on from kDarkDistance outwards, the panel
        // only nearer than kPanelDistance.
        show(effect_obj, d >= kDarkDistance);
        check_connection = d < kPanelDistance;
        show(UI_rating_terminal, check_connection);
    }
}

Routine Rating_terminal::_netChecker() {
    for (;;) {
        // No probe starts in stages 2 and 3, whose look hides both the rating and the
        // no-connection display.
        if (check_connection && dialog_stage < 2) {
            auto* web = scene().services().get<WebClient>();
            const auto* settings = scene().services().get<Settings>();
            const std::string url = settings ? settings->getString("/services/connectionCheckUrl") : std::string();
            // Stands as the result when there is no web client, so that case shows as no
            // connection.
            std::string error = "no web client";
            if (web) {
                // A HEAD request asks for the headers alone, which is enough to test the
                // connection without fetching a page.
                auto request = web->send(webRequestFor(settings, url, WebMethod::Head));
                co_await waitFor(request);
                error = request->result().error;
            }
            if (error.empty()) {
                show(UI_display_no_connection, false);
                show(UI_terminal_display, true);
                log().info("connection");
            } else {
                show(UI_display_no_connection, true);
                show(UI_terminal_display, false);
                log().info("no connection");
            }
        }
        // Outside the condition on purpose of the loop: an idle pass must also wait, or the
        // routine would spin without ever giving control back.
        co_await wait(3.0);
    }
}

// Puts the click into the object's audio source, replacing the clip held there. Without a source
// the button is silent.
void Rating_terminal::playClick() {
    if (auto* source = gameObject().getComponent<AudioSource>()) {
        source->clip = click;
        source->play();
    }
}

void Rating_terminal::ButtonReview() {
    // The thanks appear at once, whatever becomes of the review; the routine only logs its
    // failures.
    startRoutine("RequestReviews", RequestReviews());
    if (Animator_human) Animator_human->setBool("dialog_success_pose", true);
    dialog_stage = 3;
    UpdateInformation();
    playClick();
}

Routine Rating_terminal::RequestReviews() {
    _reviewManager = scene().services().get<ReviewService>();
    if (!_reviewManager) {
        log().info("Ошибка подключения");
        co_return;
    }
    auto request = _reviewManager->requestReviewFlow();
    co_await waitFor(request);
    if (!request->error().empty()) {
        log().info("Ошибка подключения");
        co_return;
    }
    // Kept in a member because ShowReviews is a separate routine that reads it after this one has
    // ended.
    _playReviewInfo = std::make_shared<ReviewInfo>(request->info());
    // Written once the request has succeeded and before the review is shown. A failed request
    // returns earlier and does not write it.
    store().SetInt("no_rating_save", 1);
    startRoutine("ShowReviews", ShowReviews());
}

Routine Rating_terminal::ShowReviews() {
    co_await wait(0.1);
    // Both are checked after the wait, since they are members that can change while the routine is
    // suspended.
    if (!_reviewManager || !_playReviewInfo) co_return;
    auto launch = _reviewManager->launchReviewFlow(*_playReviewInfo);
    co_await waitFor(launch);
    // One info serves one launch. With it cleared, another ShowReviews leaves early until
    // RequestReviews has fetched a new one.
    _playReviewInfo.reset();
    if (!launch->error().empty()) log().info("Ошибка подключения");
}

void Rating_terminal::ButtonGoToGP() {
    const auto* settings = scene().services().get<Settings>();
    const auto* info = scene().services().get<SystemInfo>();
    const std::string page = settings ? settings->getString("/services/storePageUrl", "market://details?id=") : "market://details?id=";
    // The application id is appended directly, so the configured page has to end where the id
    // belongs.
    if (auto* opener = scene().services().get<UrlOpener>()) opener->open(page + (info ? info->applicationId : ""));
    store().SetInt("no_rating_save", 1);
    playClick();
}

void Rating_terminal::ButtonNo() {
    if (Animator_human) Animator_human->setBool("dialog_next_pose", true);
    // A refusal leads to stage 1, where the player can still change their mind, so no_rating_save
    // is not written here as it is on removal.
    dialog_stage = 1;
    UpdateInformation();
    playClick();
}

void Rating_terminal::ButtonDelete() {
    if (Animator_human) Animator_human->setBool("dialog_next_pose", true);
    dialog_stage = 2;
    UpdateInformation();
    store().SetInt("no_rating_save", 1);
    startRoutine("DeleteTerminal", DeleteTerminal());
    playClick();
}

Routine Rating_terminal::DeleteTerminal() {
    // Leaves the farewell line six seconds on screen before the terminal disappears.
    co_await wait(6.0);
    destroy(&gameObject());
}

void Rating_terminal::UpdateInformation() {
    const bool ru = russian();
    label(text_term_display, ru ? "Поставить оценку в Google Play" : "Rate game on Google Play");
    label(text_button_rating, ru ? "Оценить" : "Rate");
    label(text_button_changemind, ru ? "Передумать" : "Change mind");
    label(text_button_no, ru ? "Нет" : "Not");
    label(text_button_delete, ru ? "Убрать" : "Remove");
    label(text_no_connect, ru ? "НЕТ ИНТЕРНЕТ СОЕДИНЕНИЯ" : "NO INTERNET CONNECTION");
    label(text_button_to_gp, ru ? "Перейти в Google Play" : "Go to Google Play");
    // A number outside 0..3 is drawn as stage 0, which also keeps the index into kStages valid.
    // dialog_stage itself is not corrected.
    const int stage = dialog_stage >= 0 && dialog_stage <= 3 ? dialog_stage : 0;
    const std::string& name = player_name;
    std::string line;
    switch (stage) {
        case 0:
            line = ru ? "Привет красавчик! В этом терминале ты можешь оценить игру"
                      : "Hello handsome! In this terminal you can rate the game";
            break;
        case 1:
            line = name + (ru ? "! Мне так жаль... Найди меня снова, если ты передумаешь..."
                              : "! I'm so sorry... Find me again if you change your mind...");
            break;
        case 2:
            line = ru ? "Прощай " + name + "! Это твой выбор, больше мы с тобой не увидимся..."
                      : "Goodbye! It's your choice, we'll never meet again...";
            break;
        // Reached by stage 3 only, as the number was narrowed above.
        default:
            line = ru ? "Спасибо " + name + "! Твое мнение очень важно для нас." : "Thanks! Your opinion is very important to us.";
            break;
    }
    label(text_dialog, line);
    const StageLook& look = kStages[stage];
    show(Button_rating, look.rate);
    show(Button_changemind, look.changeMind);
    show(Button_no, look.no);
    show(Button_delete, look.remove);
    // In stages 0 and 1 this brings the rating display up without asking about the network; the
    // next probe near the terminal settles whether it or the no-connection display stays.
    show(UI_terminal_display, look.ratingDisplay);
    show(UI_display_success, look.successDisplay);
    // The no-connection display belongs to the rating display: it goes with it.
    if (!look.ratingDisplay) show(UI_display_no_connection, false);
}

void Rating_terminal::describe(ComponentSchema<Rating_terminal>& s) {
    using R = Rating_terminal;
    s.field("UI_rating_terminal", &R::UI_rating_terminal)
        .field("UI_terminal_display", &R::UI_terminal_display)
        .field("UI_display_no_connection", &R::UI_display_no_connection)
        .field("UI_display_success", &R::UI_display_success)
        .field("Button_rating", &R::Button_rating)
        .field("Button_changemind", &R::Button_changemind)
        .field("Button_no", &R::Button_no)
        .field("Button_delete", &R::Button_delete)
        .field("text_dialog", &R::text_dialog)
        .field("text_term_display", &R::text_term_display)
        .field("text_button_rating", &R::text_button_rating)
        .field("text_button_changemind", &R::text_button_changemind)
        .field("text_button_no", &R::text_button_no)
        .field("text_button_delete", &R::text_button_delete)
        .field("text_button_to_gp", &R::text_button_to_gp)
        .field("text_no_connect", &R::text_no_connect)
        .field("Animator_human", &R::Animator_human)
        .field("click", &R::click)
        .field("garage_controller", &R::garage_controller)
        .field("main_camera", &R::main_camera)
        .field("effect_obj", &R::effect_obj)
        .field("player_name", &R::player_name)
        .field("dialog_stage", &R::dialog_stage)
        .field("check_connection", &R::check_connection);
    // Only the button handlers and the redraw are registered as operations; the routines are
    // started from inside the class.
    s.op("ButtonReview", &R::ButtonReview)
        .op("ButtonGoToGP", &R::ButtonGoToGP)
        .op("ButtonNo", &R::ButtonNo)
        .op("ButtonDelete", &R::ButtonDelete)
        .op("UpdateInformation", &R::UpdateInformation);
}

TV_REGISTER_COMPONENT(Rating_terminal)

}  // namespace tv
