/*
 * Shows one prompt at a time, driven by shared flags that update polls. A show request starts
 * promptActiveBegin, which waits, plays the sound, opens the window, fills the labels and then
 * starts promptActiveTimeToDestroy to close it. prompt_visible marks the display as busy through
 * this whole sequence, and a request made meanwhile keeps its flag until the display is free. A
 * stop request cancels the sequence at once. There is a single prompt number, so a later request
 * overwrites an earlier one.
 */
#include "guidance/uigame_promt.h"

#include "garage/garage_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace tv {

// The flags are static and outlive any one component, so they need a reset of their own besides
// start().
void UIGame_promt::resetShared() {
    prompt_nomber = 0;
    prompt_active = prompt_stopactive = close_window_promt = false;
}

void UIGame_promt::setWindow(bool shown) {
    // Acts only on a change, since update asks for the hidden state in every idle frame. A missing
    // window is ignored.
    if (prompt_window && prompt_window->activeSelf() != shown) prompt_window->setActive(shown);
}

void UIGame_promt::start() {
    setWindow(false);
    // A stop request and the number written before the city started still count.
    prompt_active = false;
    // A close request left from before would otherwise start a ten-second timer in the first
    // update.
    close_window_promt = false;
    prompt_visible = false;
}

void UIGame_promt::update() {
    // Handled before the show request, so that raise(), which sets both flags, closes the old
    // prompt and starts the new one in the same update. In the other order the new prompt's
    // routine would be cancelled right after it started.
    if (prompt_stopactive) {
        // Also cancels the closing timer of the old prompt. Otherwise, with a prompt replaced 4
        // seconds after it appeared, the old timer would fire 6 seconds later and cut the new one,
        // itself shown after 1 second, to about 5 seconds.
        stopAllRoutines();
        prompt_visible = false;
        setWindow(false);
        prompt_stopactive = false;
    }
    if (!prompt_visible) {
        if (prompt_active) {
            startRoutine("promptActiveBegin", promptActiveBegin());
            // Set now and not when the window opens: during the one-second wait a further request
            // would otherwise start a second routine.
            prompt_visible = true;
            prompt_active = false;
        } else {
            // Keeps the window shut while no prompt is running, even if something else opened it.
            setWindow(false);
        }
    }
    if (close_window_promt) {
        startRoutine("promptActiveTimeToDestroy", promptActiveTimeToDestroy());
        close_window_promt = false;
    }
}

// The prompt number is read only after the wait, so a number written during that second is the one
// shown. Without an AudioSource on the object the prompt appears silently.
Routine UIGame_promt::promptActiveBegin() {
    co_await wait(1.0);
    if (auto* source = gameObject().getComponent<AudioSource>()) {
        source->clip = promptNotification;
        source->play();
    }
    setWindow(true);
    ChoosePrompt();
    // Started after the window opens, so the ten seconds count from its appearance; an undisturbed
    // prompt keeps the display busy for about 11 seconds.
    startRoutine("promptActiveTimeToDestroy", promptActiveTimeToDestroy());
}

Routine UIGame_promt::promptActiveTimeToDestroy() {
    co_await wait(10.0);
    // Frees the display: the next update can start a prompt that was queued meanwhile.
    prompt_visible = false;
    setWindow(false);
}

void UIGame_promt::ChoosePrompt() {
    const auto* g = garage_controller ? garage_controller->getComponent<Garage_controller>() : nullptr;
    // Language number 1 selects the Russian texts; any other number, or a missing garage
    // controller, gives the English ones.
    const bool ru = g && g->language_nomber == 1;
    struct Row {
        const std::string *ruName, *enName, *ruBody, *enBody;
    };
    // The row index is the prompt number, so the order of rows is part of the contract with
    // callers of raise() and queue(). Rows 3, 4 and 5 share one heading and differ only in the
    // body: number 4 shows the purchasedhouse name with the purchasedhouse2 content. The rows hold
    // pointers to the members, so no text is copied until a label is set.
    const Row rows[10] = {
        {&prompt_startgame_ru_name, &prompt_startgame_en_name, &prompt_startgame_ru_content, &prompt_startgame_en_content},
        {&prompt_first_nearcar_ru_name, &prompt_first_nearcar_en_name, &prompt_first_nearcar_ru_content,
         &prompt_first_nearcar_en_content},
        {&prompt_sentence_buy_house_ru_name, &prompt_sentence_buy_house_en_name, &prompt_sentence_buy_house_ru_content,
         &prompt_sentence_buy_house_en_content},
        {&prompt_purchasedhouse_ru_name, &prompt_purchasedhouse_en_name, &prompt_purchasedhouse1_ru_content,
         &prompt_purchasedhouse1_en_content},
        {&prompt_purchasedhouse_ru_name, &prompt_purchasedhouse_en_name, &prompt_purchasedhouse2_ru_content,
         &prompt_purchasedhouse2_en_content},
        {&prompt_purchasedhouse_ru_name, &prompt_purchasedhouse_en_name, &prompt_purchasedhouse3_ru_content,
         &prompt_purchasedhouse3_en_content},
        {&prompt_lostmycar_ru_name, &prompt_lostmycar_en_name, &prompt_lostmycar_ru_content, &prompt_lostmycar_en_content},
        {&prompt_secretpack_ru_name, &prompt_secretpack_en_name, &prompt_secretpack_ru_content,
         &prompt_secretpack_en_content},
        {&prompt_secretpack_half_ru_name, &prompt_secretpack_half_en_name, &prompt_secretpack_half_ru_content,
         &prompt_secretpack_half_en_content},
        {&prompt_secretpack_complete_ru_name, &prompt_secretpack_complete_en_name,
         &prompt_secretpack_complete_ru_content, &prompt_secretpack_complete_en_content},
    };
    // A number outside the table leaves both labels with their previous text. A new prompt needs a
    // row, a larger array and a higher limit here.
    if (prompt_nomber < 0 || prompt_nomber > 9) return;
    const Row& r = rows[prompt_nomber];
    if (prompt_name_text) prompt_name_text->text = ru ? *r.ruName : *r.enName;
    if (prompt_content_text) prompt_content_text->text = ru ? *r.ruBody : *r.enBody;
}

void UIGame_promt::describe(ComponentSchema<UIGame_promt>& s) {
    // The static flags are registered as shared values, the members below as fields of the
    // instance.
    s.shared("prompt_nomber", &prompt_nomber)
        .shared("prompt_active", &prompt_active)
        .shared("prompt_stopactive", &prompt_stopactive)
        .shared("close_window_promt", &close_window_promt);
    s.field("garage_controller", &UIGame_promt::garage_controller)
        .field("prompt_window", &UIGame_promt::prompt_window)
        .field("prompt_name_text", &UIGame_promt::prompt_name_text)
        .field("prompt_content_text", &UIGame_promt::prompt_content_text)
        .field("promptNotification", &UIGame_promt::promptNotification)
        .field("prompt_visible", &UIGame_promt::prompt_visible);
    using P = UIGame_promt;
    // Pairs each text member with its registered name, so one loop registers them all. A text
    // added to the class has to be added here as well to be part of the schema.
    const std::pair<const char*, std::string P::*> texts[] = {
        {"prompt_startgame_ru_name", &P::prompt_startgame_ru_name},
        {"prompt_startgame_en_name", &P::prompt_startgame_en_name},
        {"prompt_startgame_ru_content", &P::prompt_startgame_ru_content},
        {"prompt_startgame_en_content", &P::prompt_startgame_en_content},
        {"prompt_first_nearcar_ru_name", &P::prompt_first_nearcar_ru_name},
        {"prompt_first_nearcar_en_name", &P::prompt_first_nearcar_en_name},
        {"prompt_first_nearcar_ru_content", &P::prompt_first_nearcar_ru_content},
        {"prompt_first_nearcar_en_content", &P::prompt_first_nearcar_en_content},
        {"prompt_sentence_buy_house_ru_name", &P::prompt_sentence_buy_house_ru_name},
        {"prompt_sentence_buy_house_en_name", &P::prompt_sentence_buy_house_en_name},
        {"prompt_sentence_buy_house_ru_content", &P::prompt_sentence_buy_house_ru_content},
        {"prompt_sentence_buy_house_en_content", &P::prompt_sentence_buy_house_en_content},
        {"prompt_purchasedhouse_ru_name", &P::prompt_purchasedhouse_ru_name},
        {"prompt_purchasedhouse_en_name", &P::prompt_purchasedhouse_en_name},
        {"prompt_purchasedhouse1_ru_content", &P::prompt_purchasedhouse1_ru_content},
        {"prompt_purchasedhouse1_en_content", &P::prompt_purchasedhouse1_en_content},
        {"prompt_purchasedhouse2_ru_content", &P::prompt_purchasedhouse2_ru_content},
        {"prompt_purchasedhouse2_en_content", &P::prompt_purchasedhouse2_en_content},
        {"prompt_purchasedhouse3_ru_content", &P::prompt_purchasedhouse3_ru_content},
        {"prompt_purchasedhouse3_en_content", &P::prompt_purchasedhouse3_en_content},
        {"prompt_lostmycar_ru_name", &P::prompt_lostmycar_ru_name},
        {"prompt_lostmycar_en_name", &P::prompt_lostmycar_en_name},
        {"prompt_lostmycar_ru_content", &P::prompt_lostmycar_ru_content},
        {"prompt_lostmycar_en_content", &P::prompt_lostmycar_en_content},
        {"prompt_secretpack_ru_name", &P::prompt_secretpack_ru_name},
        {"prompt_secretpack_en_name", &P::prompt_secretpack_en_name},
        {"prompt_secretpack_ru_content", &P::prompt_secretpack_ru_content},
        {"prompt_secretpack_en_content", &P::prompt_secretpack_en_content},
        {"prompt_secretpack_half_ru_name", &P::prompt_secretpack_half_ru_name},
        {"prompt_secretpack_half_en_name", &P::prompt_secretpack_half_en_name},
        {"prompt_secretpack_half_ru_content", &P::prompt_secretpack_half_ru_content},
        {"prompt_secretpack_half_en_content", &P::prompt_secretpack_half_en_content},
        {"prompt_secretpack_complete_ru_name", &P::prompt_secretpack_complete_ru_name},
        {"prompt_secretpack_complete_en_name", &P::prompt_secretpack_complete_en_name},
        {"prompt_secretpack_complete_ru_content", &P::prompt_secretpack_complete_ru_content},
        {"prompt_secretpack_complete_en_content", &P::prompt_secretpack_complete_en_content},
    };
    for (const auto& [name, member] : texts) s.field(name, member);
}

TV_REGISTER_COMPONENT(UIGame_promt)

}  // namespace tv
