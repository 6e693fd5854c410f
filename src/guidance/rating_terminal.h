#pragma once
// The terminal in the city where a figure asks the player to rate the game. Its panel opens
// when the camera comes within 22 m; a short dialogue leads to the store's in-app review, and
// without a connection the panel offers the store page instead.
#include <memory>
#include <string>

#include "platform/device/review_service.h"
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Text;
class Button;
class Animator;

class Rating_terminal : public Component {
public:
    static constexpr float kPanelDistance = 22;  ///< The panel shows inside this distance. [m]
    static constexpr float kDarkDistance = 6.5f; ///< The dark effect goes off inside it. [m]

    Ref<GameObject> UI_rating_terminal;
    Ref<GameObject> UI_terminal_display;
    Ref<GameObject> UI_display_no_connection;
    Ref<GameObject> UI_display_success;
    Ref<GameObject> Button_rating, Button_changemind, Button_no, Button_delete;
    Ref<Text> text_dialog;
    Ref<Text> text_term_display, text_button_rating, text_button_changemind, text_button_no, text_button_delete,
        text_button_to_gp, text_no_connect;
    Ref<Animator> Animator_human;
    std::string click = "click";

    Ref<GameObject> garage_controller;
    Ref<GameObject> main_camera;
    Ref<GameObject> effect_obj;
    std::string player_name;
    int dialog_stage = 0;
    bool check_connection = false;

    void start() override;

    void ButtonReview();
    void ButtonGoToGP();
    void ButtonNo();
    void ButtonDelete();
    void UpdateInformation();

    static void describe(ComponentSchema<Rating_terminal>& s);

private:
    Routine Check_player_distance();
    Routine _netChecker();
    Routine RequestReviews();
    Routine ShowReviews();
    Routine DeleteTerminal();
    void playClick();
    bool russian() const;

    ReviewService* _reviewManager = nullptr;
    std::shared_ptr<ReviewInfo> _playReviewInfo;
};

}  // namespace tv
