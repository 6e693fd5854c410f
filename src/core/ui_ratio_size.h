#pragma once
// Screen-shape adaptation of the city's interface (the garage's panels, the driving controls,
// the prompt panel) and of the start menu's right-hand panels.
#include "core/screen_shape.h"

namespace tv {

class UI_ratio_size : public ScreenShapeAdapter {
public:
    Ref<GameObject> Panel_upgrade_elements, Panel_left_feature, Panel_buttons_group, Panel_DOWN_mainpanel_garage,
        int_shop_panel, int_setting_panel, Panel_right_control;
    Ref<GameObject> UIgamePromt;  ///< Found by the name "UI_game_prompt".

    void start() override;
    static void describe(ComponentSchema<UI_ratio_size>& s);

protected:
    void apply() override;
};

class UI_ratio_size_startmenu : public ScreenShapeAdapter {
public:
    Ref<GameObject> right_panel_main, right_panel_advice;

    void start() override;
    static void describe(ComponentSchema<UI_ratio_size_startmenu>& s);

protected:
    void apply() override;
};

}  // namespace tv
