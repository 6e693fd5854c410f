#pragma once
// The start menu: title, a hint the player can page through, continue / new game / other games,
// then the character choice (the picked one dances) and the name entry, which starts the city.
// Behind it the camera drifts between two viewpoints of the menu's set.
#include <string>
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class Animator;
class InputField;
class Text;

class Start_game : public Component {
public:
    Ref<GameObject> Main_camera;
    Ref<GameObject> MainCharacter_man, MainCharacter_woman;
    Ref<Animator> Animator_man, Animator_woman;
    Ref<GameObject> camera_default_point0, camera_default_point1;
    Ref<GameObject> camera_choosemenu_point;
    Ref<GameObject> camera_man_point, camera_woman_point;
    Ref<GameObject> UI_main_start, UI_choose_character, UI_choose_character_name;
    Ref<GameObject> input_error_text;
    Ref<InputField> name_field;
    Ref<Text> text_game_name, text_button_continue, text_button_newgame, text_button_othergames, text_advice,
        text_choose_character, text_error_name, text_header_choose_name, text_button_name_select;
    std::vector<std::string> ru_advices, en_advices;
    std::string click_sound = "click";

    bool main_menu = true, choose_menu = false, choose_menu_selected = false;
    bool choose_man = false, choose_woman = false;
    std::string player_name;
    bool input_error = false;
    float input_error_timer = 0;    ///< Seconds the message has shown.
    float input_error_text_a = 0;   ///< Opacity of the message. [0..1]
    float cam_move_timer = 0;       ///< Seconds into the idle camera's cycle. [0..50]
    float language_nomber = 0;      ///< 1 Russian, 0 English.
    int advice_nomber = 0, last_advice_nomber = 0;

    /// A name needs this many characters (spaces count).
    static constexpr int kMinNameLength = 3;
    /// The idle camera heads for the second viewpoint this long, then back to the first. [s]
    static constexpr float kCameraLeg = 25;

    void start() override;
    void update() override;

    void ButtonNextAdvice();
    void ButtonNewGame();
    void ButtonContinueGame();
    void ButtonOtherGames();
    void ButtonChoose(int sexual);
    void ButtonStartGame();
    /// Back a screen: the name entry goes back to the choice, the choice to the main menu.
    void ButtonBack();
    void InputError();

    Routine Move_camera_to_human();
    Routine Animation_choose_man();
    Routine Animation_choose_woman();
    static void describe(ComponentSchema<Start_game>& s);

private:
    void fillLabels();
    void colourContinue();
    void showAdvice(int index);
    const std::vector<std::string>& advices() const;
    void playClick();
    void showScreens(bool mainPanel, bool choosePanel, bool namePanel, bool characters);
    void updateError(float dt);
    void updateIdleCamera(float dt);
    void moveCameraTowards(const GameObject& target, float dt);
    Routine dance(Ref<Animator> animator);
    void loadCity();
};

}  // namespace tv
