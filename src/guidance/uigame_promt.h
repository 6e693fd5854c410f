#pragma once
// The prompt display. Any part of the game raises a prompt by setting its number and both
// flags; the display picks them up in its next frame, waits a second, shows the prompt for ten
// seconds and hides it again.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Text;
class AudioSource;

class UIGame_promt : public Component {
public:
    /// Which prompt to show, 0..9.
    static inline int prompt_nomber = 0;
    /// Show the prompt of prompt_nomber (once the window is free).
    static inline bool prompt_active = false;
    /// Close the prompt on screen now and drop one still waiting.
    static inline bool prompt_stopactive = false;
    /// Close the prompt window in 10 seconds.
    static inline bool close_window_promt = false;

    /// Raises prompt n: the number with the show and replace flags.
    static void raise(int n) {
        prompt_nomber = n;
        prompt_active = true;
        prompt_stopactive = true;
    }
    /// Queues prompt n: shown once the window is free.
    static void queue(int n) {
        prompt_nomber = n;
        prompt_active = true;
    }

    Ref<GameObject> garage_controller;
    Ref<GameObject> prompt_window;
    Ref<Text> prompt_name_text;
    Ref<Text> prompt_content_text;
    std::string promptNotification = "prompt";

    std::string prompt_startgame_ru_name, prompt_startgame_en_name, prompt_startgame_ru_content,
        prompt_startgame_en_content;
    std::string prompt_first_nearcar_ru_name, prompt_first_nearcar_en_name, prompt_first_nearcar_ru_content,
        prompt_first_nearcar_en_content;
    std::string prompt_sentence_buy_house_ru_name, prompt_sentence_buy_house_en_name,
        prompt_sentence_buy_house_ru_content, prompt_sentence_buy_house_en_content;
    std::string prompt_purchasedhouse_ru_name, prompt_purchasedhouse_en_name;
    std::string prompt_purchasedhouse1_ru_content, prompt_purchasedhouse1_en_content;
    std::string prompt_purchasedhouse2_ru_content, prompt_purchasedhouse2_en_content;
    std::string prompt_purchasedhouse3_ru_content, prompt_purchasedhouse3_en_content;
    std::string prompt_lostmycar_ru_name, prompt_lostmycar_en_name, prompt_lostmycar_ru_content,
        prompt_lostmycar_en_content;
    std::string prompt_secretpack_ru_name, prompt_secretpack_en_name, prompt_secretpack_ru_content,
        prompt_secretpack_en_content;
    std::string prompt_secretpack_half_ru_name, prompt_secretpack_half_en_name, prompt_secretpack_half_ru_content,
        prompt_secretpack_half_en_content;
    std::string prompt_secretpack_complete_ru_name, prompt_secretpack_complete_en_name,
        prompt_secretpack_complete_ru_content, prompt_secretpack_complete_en_content;

    /// A prompt is shown, or waits its second before showing.
    bool prompt_visible = false;

    void start() override;
    void update() override;
    /// Fills the two labels for the current prompt_nomber, in the game's language.
    void ChoosePrompt();

    static void resetShared();
    static void describe(ComponentSchema<UIGame_promt>& s);

private:
    Routine promptActiveBegin();
    Routine promptActiveTimeToDestroy();
    void setWindow(bool shown);
};

}  // namespace tv
