#pragma once
// What the house dealer and the house sellers share: a speech panel shown while the camera is
// near, an on-screen button, the owned homes, and leaving the street once the camera is far.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"
#include "platform/scene/component_schema.h"

namespace tv {

class Text;

class HouseSpeaker : public Component {
public:
    /// The speech panel shows closer than this to the camera. [metres]
    static constexpr float kTalkDistance = 20;
    /// After the deal the speaker leaves once the camera is farther than this. [metres]
    static constexpr float kLeaveDistance = 40;

    Ref<GameObject> UI_dealer_dialog;
    Ref<Text> text_dialog;
    Ref<GameObject> UI_game_buttonBuyHouse;
    Ref<Text> UI_game_buttonBuyHouse_text;
    Ref<GameObject> purchased_house1;
    Ref<GameObject> purchased_house2;
    Ref<GameObject> purchased_house3;
    Ref<GameObject> garage_controller;
    Ref<GameObject> main_camera;
    std::string player_name;
    int dialog_stage = 0;

    Routine Check_player_distance();
    Routine my_destroy();

protected:
    /// The garage's request to start the income of home `n` (1..3).
    static bool& incomeRequest(int n);
    /// The owned home `n` (1..3).
    Ref<GameObject>& purchasedHouse(int n);
    /// The garage's language value; -1 (no language: nothing is written) without a garage.
    float language() const;
    float cameraDistance();
    void findSharedObjects();
    void showButton(bool on);

    /// The fields above, for the schema of a class built on this one.
    template <class T>
    static void describeShared(ComponentSchema<T>& s);
};

template <class T>
void HouseSpeaker::describeShared(ComponentSchema<T>& s) {
    using S = HouseSpeaker;
    // The schema takes members of T itself; these live in its base.
    auto m = [](auto S::*member) { return static_cast<std::remove_reference_t<decltype(std::declval<S&>().*member)> T::*>(member); };
    s.field("UI_dealer_dialog", m(&S::UI_dealer_dialog))
        .field("text_dialog", m(&S::text_dialog))
        .field("UI_game_buttonBuyHouse", m(&S::UI_game_buttonBuyHouse))
        .field("UI_game_buttonBuyHouse_text", m(&S::UI_game_buttonBuyHouse_text))
        .field("purchased_house1", m(&S::purchased_house1))
        .field("purchased_house2", m(&S::purchased_house2))
        .field("purchased_house3", m(&S::purchased_house3))
        .field("garage_controller", m(&S::garage_controller))
        .field("main_camera", m(&S::main_camera))
        .field("player_name", m(&S::player_name))
        .field("dialog_stage", m(&S::dialog_stage));
}

}  // namespace tv
