/*
 * Scales interface panels and places the prompt to suit the screen's shape, held as ratio_type by
 * the base class. Each start() hands panels to keepOnScreen and then runs the base start();
 * apply() picks a scale for the shape, sets it on the panels that are present and passes those to
 * makeRoom. The city's version reads a table with one row per panel, while the start menu's uses
 * one factor for both of its panels.
 */
#include "core/ui_ratio_size.h"

#include "platform/scene/component_schema.h"
#include "platform/scene/scene.h"

namespace tv {

// Only this source file sees the body, so an adapter described elsewhere would need it in a header
// or instantiated explicitly.
template <class T>
void ScreenShapeAdapter::describeShape(ComponentSchema<T>& s) {
    // The fields are the base's; the schema takes them as the class's own.
    s.field("display_ratio", static_cast<float T::*>(&T::display_ratio))
        .field("screen_height", static_cast<float T::*>(&T::screen_height))
        .field("screen_width", static_cast<float T::*>(&T::screen_width))
        .field("ratio_type", static_cast<int T::*>(&T::ratio_type));
}

namespace {
struct Scales {
    Vec3 longScreen, normal, tablet;
};
// Rows are matched by index to panels[] in UI_ratio_size::apply(). Adding, removing or moving a
// panel means the same change in both, or panels take a neighbour's scale or read past the table.
const Scales kPanelScales[] = {
    {{0.75f, 0.75f, 1}, {1, 1, 1}, {1.1f, 1.1f, 1}},    // Panel_upgrade_elements
    {{0.75f, 0.75f, 1}, {1, 1, 1}, {1.1f, 1.1f, 1}},    // Panel_left_feature
    {{0.8f, 0.75f, 1}, {1, 1, 1}, {1.15f, 1.15f, 1}},   // Panel_buttons_group
    {{1, 0.8f, 1}, {1, 1, 1}, {1, 1, 1}},               // Panel_DOWN_mainpanel_garage
    {{0.8f, 0.8f, 1}, {1, 1, 1}, {1.03f, 1.1f, 1}},     // int_shop_panel
    {{0.8f, 0.8f, 1}, {1, 1, 1}, {1.1f, 1.1f, 1}},      // int_setting_panel
    {{0.8f, 0.8f, 1}, {1, 1, 1}, {1, 1, 1}},            // Panel_right_control
};
// Local positions here, not scales: type 1 puts the prompt at (-65, -36), type 3 at (40, 15).
const Scales kPromptPlace = {{-65, -36, 0}, {0, 0, 0}, {40, 15, 0}};

// Types other than 1 and 3 all give the normal entry, so an unexpected value leaves the panels at
// scale 1.
const Vec3& pick(const Scales& s, int ratioType) {
    return ratioType == 1 ? s.longScreen : ratioType == 3 ? s.tablet : s.normal;
}
}  // namespace

void UI_ratio_size::start() {
    // Looked up before the loop because the list below reads the reference; the result replaces
    // whatever the schema put there.
    UIgamePromt = scene().findAny("UI_game_prompt");
    for (GameObject* p : {Panel_upgrade_elements.get(), Panel_left_feature.get(), Panel_buttons_group.get(),
                          Panel_DOWN_mainpanel_garage.get(), int_shop_panel.get(), int_setting_panel.get(),
                          Panel_right_control.get(), UIgamePromt.get()})
        screen_shape::keepOnScreen(p);
    ScreenShapeAdapter::start();
}

void UI_ratio_size::apply() {
    const Ref<GameObject>* panels[] = {&Panel_upgrade_elements, &Panel_left_feature, &Panel_buttons_group,
                                       &Panel_DOWN_mainpanel_garage, &int_shop_panel, &int_setting_panel,
                                       &Panel_right_control};
    std::vector<GameObject*> scaled;
    // i counts panels, not entries of scaled, so a missing panel is skipped without shifting the
    // rows of the others.
    for (size_t i = 0; i < std::size(panels); ++i) {
        if (const Ref<GameObject>& p = *panels[i]) {
            screen_shape::scalePanel(*p, pick(kPanelScales[i], ratio_type));
            scaled.push_back(p.get());
        }
    }
    screen_shape::makeRoom(scaled);
    if (UIgamePromt) UIgamePromt->setLocalPosition(pick(kPromptPlace, ratio_type));
}

void UI_ratio_size::describe(ComponentSchema<UI_ratio_size>& s) {
    s.field("Panel_upgrade_elements", &UI_ratio_size::Panel_upgrade_elements)
        .field("Panel_left_feature", &UI_ratio_size::Panel_left_feature)
        .field("Panel_buttons_group", &UI_ratio_size::Panel_buttons_group)
        .field("Panel_DOWN_mainpanel_garage", &UI_ratio_size::Panel_DOWN_mainpanel_garage)
        .field("int_shop_panel", &UI_ratio_size::int_shop_panel)
        .field("int_setting_panel", &UI_ratio_size::int_setting_panel)
        .field("Panel_right_control", &UI_ratio_size::Panel_right_control)
        .field("UIgamePromt", &UI_ratio_size::UIgamePromt);
    describeShape(s);
}

void UI_ratio_size_startmenu::start() {
    screen_shape::keepOnScreen(right_panel_main.get());
    ScreenShapeAdapter::start();
}

void UI_ratio_size_startmenu::apply() {
    // The same factor for width and height keeps the panels' proportions; depth stays 1.
    const float s = ratio_type == 1 ? 0.9f : ratio_type == 3 ? 1.1f : 1.0f;
    std::vector<GameObject*> scaled;
    for (const Ref<GameObject>* p : {&right_panel_main, &right_panel_advice}) {
        if (*p) {
            screen_shape::scalePanel(**p, {s, s, 1});
            scaled.push_back(p->get());
        }
    }
    screen_shape::makeRoom(scaled);
}

void UI_ratio_size_startmenu::describe(ComponentSchema<UI_ratio_size_startmenu>& s) {
    s.field("right_panel_main", &UI_ratio_size_startmenu::right_panel_main)
        .field("right_panel_advice", &UI_ratio_size_startmenu::right_panel_advice);
    describeShape(s);
}

TV_REGISTER_COMPONENT(UI_ratio_size)
TV_REGISTER_COMPONENT(UI_ratio_size_startmenu)

}  // namespace tv
