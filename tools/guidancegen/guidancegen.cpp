// Writes guidance.json, the city's guidance and advertising: the prompt display with its texts,
// the two prompt triggers of a new game, the rating terminal (its template and spawn points)
// and the advertising object that carries every advertising component.
//
//     guidancegen SCHEMA.json OUT_DIR      (tools/regen runs it)
//
// Places come from gen/city_layout.h; the interface is laid out on the 1920x1080 reference of
// the game's canvases.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gen/city_layout.h"
#include "gen/scene_file.h"

namespace {

using J = nlohmann::ordered_json;

// Names other fragments know these objects by.
const char* const kGarageController = "Garage_controller";
const char* const kAdvertising = "Advertising";
// Prefix of the prompt window's paths in promptDisplay and its parent in promptWindow, so both
// have to change together. The canvas itself is not built here.
const char* const kCityCanvas = "UI_game";
// Handed to reclam_controller as its text_whatchvideo field. No object on this path is built here,
// so it has to follow any rename in the garage's interface.
const char* const kWatchVideoLabel = "GarageCanvas/ui_shoppanel/shop_slot1/text_whatchvideo";

// Callers pass the same point for both anchors, so by RectTransform's usual rules sizeDelta is the
// full size and the position places the centre. The prompt window, anchored at the top with y -300
// and height 170, covers 215 to 385 units below the top edge.
J rect(std::vector<double> anchorMin, std::vector<double> anchorMax, std::vector<double> size) {
    // A braced list becomes a JSON object when each element is a pair starting with a string,
    // otherwise an array. That is why lists of components or children go through J::array.
    // ordered_json keeps the keys in the order written here.
    return {{"type", "RectTransform"},
            {"fields", {{"anchorMin", anchorMin}, {"anchorMax", anchorMax}, {"sizeDelta", size}, {"pivot", {0.5, 0.5}}}}};
}
J centred(std::vector<double> size) { return rect({0.5, 0.5}, {0.5, 0.5}, std::move(size)); }

// `pos` needs at least two elements, as they are read unchecked; z is always written as 0. Objects
// of the 3D scene are therefore written out by hand or by boxPart instead.
J node(const std::string& name, std::vector<double> pos, J components, J children = J::array(), bool active = true) {
    J o = {{"name", name}, {"position", {pos[0], pos[1], 0}}, {"components", std::move(components)}};
    // Default values are left out of the file: no "children" key for an empty list, and "active"
    // appears just when it is false.
    if (!children.empty()) o["children"] = std::move(children);
    if (!active) o["active"] = false;
    return o;
}

J image(const std::string& color, double radius = 0, const std::string& icon = "") {
    J f = {{"color", color}};
    if (radius > 0) f["cornerRadius"] = radius;
    if (!icon.empty()) f["icon"] = icon;
    return {{"type", "Image"}, {"fields", f}};
}

// label() is the one caller and passes an empty string, so the texts are written blank. Their
// words are not in these objects: the prompts' are in UIGame_promt's fields, and Rating_terminal
// gets paths to its labels.
J text(const std::string& value, int size, bool bold, const std::string& color = "#ffffffff", int alignment = 1) {
    return {{"type", "Text"},
            {"fields", {{"text", value}, {"fontSize", size}, {"color", color}, {"alignment", alignment}, {"bold", bold}}}};
}

// The name is also the last part of the path by which a component's field finds this text.
// Schema::check looks at class and field names, not at path values, so a rename here that misses
// the path gets past it.
J label(const std::string& name, std::vector<double> pos, std::vector<double> size, int fontSize, bool bold,
        const std::string& color = "#ffffffff", int alignment = 1) {
    return node(name, pos, J::array({centred(size), text("", fontSize, bold, color, alignment)}));
}

J call(const std::string& target, const std::string& component, const std::string& op) {
    return {{"target", target}, {"component", component}, {"op", op}};
}

// The label is a child 24 narrower and 10 lower than the button, so a 250x90 button holds a 226x80
// text. `size` is copied into centred() rather than moved because the label's size reads it in
// another argument of the same call, and the order of evaluation is unspecified.
J button(const std::string& name, std::vector<double> pos, std::vector<double> size, const std::string& color, J calls,
         const std::string& labelName, bool active = true) {
    return node(name, pos,
                J::array({centred(size), image(color, 26), {{"type", "Button"}, {"fields", {{"onClick", calls}}}}}),
                J::array({label(labelName, {0, 0}, {size[0] - 24, size[1] - 10}, 34, true)}), active);
}

J boxPart(const std::string& name, std::vector<double> pos, std::vector<double> scale, const std::string& material) {
    return {{"name", name},
            {"position", pos},
            {"scale", scale},
            {"components", J::array({{{"type", "MeshRenderer"}, {"fields", {{"mesh", "box"}, {"material", material}}}}})}};
}

// `name` is what a MeshRenderer's "material" field refers to, so the names given in
// terminalSpawner must match those that terminalTemplate passes to boxPart.
J material(const std::string& name, const std::string& color, bool unlit = false) {
    J f = {{"materialName", name}, {"color", color}};
    if (unlit) f["unlit"] = true;
    return {{"type", "MaterialDefinition"}, {"fields", f}};
}

// ---- prompts ----

struct PromptText {
    // Becomes a key in UIGame_promt's fields, so it must be spelled exactly as the class declares
    // it, odd spellings included.
    const char* field;
    // The figures in the texts (100, 60 and 40 money a minute, 20 packs, 10 to go) are plain words
    // here. Nothing ties them to the game's own values, so a change of balance needs an edit in
    // both languages.
    const char* value;
};

// Titles and bodies of the ten prompts, Russian and English; houses 1 to 3 share one title.
const PromptText kPromptTexts[] = {
    {"prompt_startgame_ru_name", "Добро пожаловать в город!"},
    {"prompt_startgame_en_name", "Welcome to the city!"},
    {"prompt_startgame_ru_content", "Твой седан рядом. Садись за руль, собирай деньги на улицах и улучшай машину в гараже."},
    {"prompt_startgame_en_content", "Your sedan is nearby. Drive it, pick up money in the streets, upgrade it in the garage."},
    {"prompt_first_nearcar_ru_name", "Твоя машина"},
    {"prompt_first_nearcar_en_name", "Your car"},
    {"prompt_first_nearcar_ru_content", "Встань у водительской двери и нажми кнопку посадки. Выйти можно, когда машина стоит."},
    {"prompt_first_nearcar_en_content", "Stand at the driver's door and press Get in. You can get out once the car has stopped."},
    {"prompt_sentence_buy_house_ru_name", "Выгодная сделка"},
    {"prompt_sentence_buy_house_en_name", "A good deal"},
    {"prompt_sentence_buy_house_ru_content", "Три дома продаются. Накопи денег и купи: каждый дом платит доход, пока ты играешь."},
    {"prompt_sentence_buy_house_en_content", "Three houses are for sale. Save up and buy them: each pays an income while you play."},
    {"prompt_purchasedhouse_ru_name", "Дом куплен!"},
    {"prompt_purchasedhouse_en_name", "House bought!"},
    {"prompt_purchasedhouse1_ru_content", "Загородный дом твой! Он приносит 100 денег каждую минуту игры."},
    {"prompt_purchasedhouse1_en_content", "The country house is yours! It pays you 100 money every minute you play."},
    {"prompt_purchasedhouse2_ru_content", "Квартира твоя! Она приносит 60 денег каждую минуту игры."},
    {"prompt_purchasedhouse2_en_content", "The apartment is yours! It pays you 60 money every minute you play."},
    {"prompt_purchasedhouse3_ru_content", "Комната в общежитии твоя! Она приносит 40 денег каждую минуту игры."},
    {"prompt_purchasedhouse3_en_content", "The dorm room is yours! It pays you 40 money every minute you play."},
    {"prompt_lostmycar_ru_name", "Где машина?"},
    {"prompt_lostmycar_en_name", "Where is the car?"},
    {"prompt_lostmycar_ru_content", "Машина далеко. Нажми кнопку поиска, и она появится на дороге рядом с тобой."},
    {"prompt_lostmycar_en_content", "Your car is far away. Press Find car and it appears on a road near you."},
    {"prompt_secretpack_ru_name", "Секретный пакет!"},
    {"prompt_secretpack_en_name", "Secret pack!"},
    {"prompt_secretpack_ru_content", "Найден первый из 20 секретных пакетов! Они спрятаны по всему городу."},
    {"prompt_secretpack_en_content", "The first of 20 secret packs found! They are hidden all over the city."},
    {"prompt_secretpack_half_ru_name", "Половина пути"},
    {"prompt_secretpack_half_en_name", "Halfway there"},
    {"prompt_secretpack_half_ru_content", "Найдена половина секретных пакетов! Осталось ещё 10."},
    {"prompt_secretpack_half_en_content", "Half of the secret packs found! 10 more to go."},
    {"prompt_secretpack_complete_ru_name", "Все пакеты найдены!"},
    {"prompt_secretpack_complete_en_name", "All packs found!"},
    {"prompt_secretpack_complete_ru_content", "Все 20 пакетов найдены! В награду в машине открыт нитро."},
    {"prompt_secretpack_complete_en_content", "All 20 packs found! As a reward the car now has nitro."},
};

J promptDisplay() {
    // The window belongs to the city's interface, so the garage hides it with the rest; the
    // display itself stays active there, so a prompt's timers run on while the garage is open.
    J fields = {{"garage_controller", kGarageController},
                {"prompt_window", std::string(kCityCanvas) + "/prompt_window"},
                {"prompt_name_text", std::string(kCityCanvas) + "/prompt_window/prompt_name_text"},
                {"prompt_content_text", std::string(kCityCanvas) + "/prompt_window/prompt_content_text"},
                {"promptNotification", "prompt"}};
    // Assigning by key means that a field listed twice in the table keeps the later text without
    // any message.
    for (const PromptText& t : kPromptTexts) fields[t.field] = t.value;
    // The sound source sits beside the component and uses the same clip name as
    // promptNotification. A spatialBlend of 0 asks for a flat sound that does not depend on where
    // the player stands.
    return {{"name", "UIGame_promt"},
            {"components", J::array({{{"type", "UIGame_promt"}, {"fields", fields}},
                                     {{"type", "AudioSource"}, {"fields", {{"clip", "prompt"}, {"spatialBlend", 0}}}}})},
            {"children", J::array({{{"name", "Effect_darkUI"}}})}};
}

// Starts inactive; UIGame_promt holds the paths to the window and its two texts, so the names here
// must match promptDisplay. Across the 1100 width the accent covers -527 to -513 and the texts
// -485 to 525. Vertically the title takes 10 to 66 and the body -60 to 0, so neither overlaps the
// other.
J promptWindow() {
    // Under the money bar and the start hint, clear of the minimap and the garage button.
    J window = node("prompt_window", {0, -300},
                    J::array({rect({0.5, 1}, {0.5, 1}, {1100, 170}), image("#101827e6", 30)}),
                    J::array({node("prompt_accent", {-520, 0}, J::array({centred({14, 120}), image("#f2b233ff", 7)})),
                              label("prompt_name_text", {20, 38}, {1010, 56}, 40, true, "#f2b233ff", 0),
                              label("prompt_content_text", {20, -30}, {1010, 60}, 29, false, "#ffffffff", 0)}),
                    false);
    // node() has no parent argument, so it is added afterwards. Without it the window would be a
    // top-level object, and the display's paths through the city canvas would not lead to it.
    window["parent"] = kCityCanvas;
    return window;
}

// `kind` is written to prompt_nomber and tells the triggers apart: main passes 1 for the start
// place and 2 for the car. The box is 3 high and its centre is raised by 1.5, so its underside
// lies level with the ground.
J promptTrigger(const gen::layout::Place& p, int kind) {
    return {{"name", std::string("PromptTrigger_") + p.name},
            {"position", {p.x, gen::layout::kGroundTop + 1.5f, p.z}},
            {"components", J::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {6, 3, 6}}}}},
                                     {{"type", "Prompts_trigger_controller"}, {"fields", {{"prompt_nomber", kind}}}}})}};
}

// ---- rating terminal ----

J terminalPanel() {
    // Builds a click list with a single call. Rating_terminal sits on the template's root, so "."
    // has to mean that root and not the button, just as the "./" paths in terminalTemplate start
    // from it.
    auto show = [](const std::string& op) { return J::array({call(".", "Rating_terminal", op)}); };
    // The three displays share the position {0, 40} and take turns there: this one starts active,
    // the no-connection and success ones inactive.
    J rating = node("UI_terminal_display", {0, 40}, J::array({centred({560, 90}), image("#1f3b5cff", 20)}),
                    J::array({label("text_term_display", {0, 0}, {520, 70}, 32, true)}));
    // The tallest of the three displays. With height 200 around y 40 it covers -60 to 140 in the
    // panel, exactly up to the lower edge of text_dialog (185 - 45 = 140) and clear of the
    // buttons, whose top is at -140. Growing it would cover the dialog text.
    J noConnection =
        node("UI_display_no_connection", {0, 40}, J::array({centred({560, 200}), image("#5c1f24ff", 20)}),
             J::array({label("text_no_connect", {0, 50}, {520, 60}, 32, true, "#ffd2d2ff"),
                       button("Button_to_gp", {0, -45}, {440, 80}, "#2f7d4aff", show("ButtonGoToGP"), "text_button_to_gp")}),
             false);
    J success = node("UI_display_success", {0, 40}, J::array({centred({560, 120}), image("#2f7d4aff", 20)}),
                     J::array({node("success_icon", {0, 0}, J::array({centred({90, 90}), image("#ffffffff", 0, "check")}))}),
                     false);
    // Anchored to the middle of the right edge: the centre at -420 and half the width, 380, leave
    // a margin of 40. The four buttons use two places, -140 and 140, with a gap of 30 between
    // them. The second button of each pair starts inactive; showing both of a pair at once would
    // stack them.
    J panel = node("terminal_panel", {-420, 10}, J::array({rect({1, 0.5}, {1, 0.5}, {760, 500}), image("#0d1420e6", 34)}),
                   J::array({label("text_dialog", {0, 185}, {720, 90}, 28, false),
                             rating, noConnection, success,
                             button("Button_rating", {-140, -185}, {250, 90}, "#2f7d4aff", show("ButtonReview"), "text_button_rating"),
                             // Having changed their mind, the player rates after all.
                             button("Button_changemind", {-140, -185}, {250, 90}, "#2d5fa8ff", show("ButtonReview"),
                                    "text_button_changemind", false),
                             button("Button_no", {140, -185}, {250, 90}, "#7a2f52ff", show("ButtonNo"), "text_button_no"),
                             button("Button_delete", {140, -185}, {250, 90}, "#8a3a22ff", show("ButtonDelete"),
                                    "text_button_delete", false)}));
    // The whole canvas starts inactive, so the parts that are active inside it stay unseen until
    // it is turned on. The sizes and positions above are in units of this reference resolution.
    return {{"name", "UI_rating_terminal"},
            {"active", false},
            {"components", J::array({{{"type", "Canvas"},
                                      {"fields", {{"referenceResolution", {1920, 1080}}, {"matchWidthOrHeight", 0.5}, {"sortOrder", 5}}}}})},
            {"children", J::array({panel})}};
}

J terminalTemplate() {
    // These paths repeat the tree that terminalPanel builds, including the label that button()
    // nests inside each button, so moving or renaming a part there means editing its path here.
    // They start with "./" because the template has no fixed place in the scene: each copy has to
    // find its own parts.
    J fields = {{"UI_rating_terminal", "./UI_rating_terminal"},
                {"UI_terminal_display", "./UI_rating_terminal/terminal_panel/UI_terminal_display"},
                {"UI_display_no_connection", "./UI_rating_terminal/terminal_panel/UI_display_no_connection"},
                {"UI_display_success", "./UI_rating_terminal/terminal_panel/UI_display_success"},
                {"Button_rating", "./UI_rating_terminal/terminal_panel/Button_rating"},
                {"Button_changemind", "./UI_rating_terminal/terminal_panel/Button_changemind"},
                {"Button_no", "./UI_rating_terminal/terminal_panel/Button_no"},
                {"Button_delete", "./UI_rating_terminal/terminal_panel/Button_delete"},
                {"text_dialog", "./UI_rating_terminal/terminal_panel/text_dialog"},
                {"text_term_display", "./UI_rating_terminal/terminal_panel/UI_terminal_display/text_term_display"},
                {"text_button_rating", "./UI_rating_terminal/terminal_panel/Button_rating/text_button_rating"},
                {"text_button_changemind", "./UI_rating_terminal/terminal_panel/Button_changemind/text_button_changemind"},
                {"text_button_no", "./UI_rating_terminal/terminal_panel/Button_no/text_button_no"},
                {"text_button_delete", "./UI_rating_terminal/terminal_panel/Button_delete/text_button_delete"},
                {"text_button_to_gp", "./UI_rating_terminal/terminal_panel/UI_display_no_connection/Button_to_gp/text_button_to_gp"},
                {"text_no_connect", "./UI_rating_terminal/terminal_panel/UI_display_no_connection/text_no_connect"},
                {"Animator_human", "./figure"},
                {"click", "click"}};
    // Stands beside the kiosk: at x 1.3 it is 0.55 past the edge of the base, which is 1.5 wide.
    // Animator_human points to this object, so the Animator has to stay on it and not on a child.
    J figure = {{"name", "figure"},
                {"position", {1.3, 0, 0.4}},
                {"rotation", {0, -20, 0}},
                {"components", J::array({{{"type", "Animator"}, {"fields", {{"controller", "pedestrian"}}}},
                                         {{"type", "SkinnedMeshRenderer"}, {"fields", {{"body", "ped_woman_dress"}}}}})}};
    return {{"name", "rating_terminal"},
            {"components", J::array({{{"type", "Rating_terminal"}, {"fields", fields}},
                                     {{"type", "AudioSource"}, {"fields", {{"clip", "click"}, {"spatialBlend", 0}}}},
                                     {{"type", "BoxCollider"}, {"fields", {{"size", {1.2, 2.4, 0.7}}}}}})},
            {"children", J::array({boxPart("kiosk", {0, 1.2, 0}, {1.2, 2.4, 0.7}, "terminal_body"),
                                   boxPart("screen", {0, 1.55, 0.36}, {0.95, 0.7, 0.04}, "terminal_screen"),
                                   boxPart("stars", {0, 2.2, 0.36}, {0.8, 0.16, 0.03}, "terminal_stars"),
                                   boxPart("base", {0, 0.06, 0}, {1.5, 0.12, 1.0}, "terminal_base"), figure,
                                   terminalPanel()})}};
}

// Writes one spawn point for each place in kRatingTerminals, at ground height, with the heading as
// the turn about the vertical axis. A terminal is added or moved in the city layout, not here.
J terminalSpawner() {
    // Starts as an array so that the field is an empty list, not null, if there are no places.
    J points = J::array();
    for (const gen::layout::Place& p : gen::layout::kRatingTerminals) {
        points.push_back({{"position", {p.x, gen::layout::kGroundTop, p.z}}, {"rotation", {0, p.heading, 0}}});
    }
    // The materials are defined on this scene object, while the template merely names them.
    // rate_terminal_template must equal the name that terminalTemplate gives its root.
    return {{"name", "Rating_terminal_spawn"},
            {"components", J::array({material("terminal_body", "#2b5a8cff"), material("terminal_screen", "#8fe0ffff", true),
                                     material("terminal_stars", "#ffd23aff", true), material("terminal_base", "#3a3c40ff"),
                                     {{"type", "Rating_terminal_spawn"},
                                      {"fields", {{"rate_terminal_template", "rating_terminal"}, {"spawn_terminal_points", points}}}}})}};
}

// ---- advertising ----

J advertising() {
    // Components without settings have no "fields" key; Schema::check accepts that and then checks
    // the class name alone.
    return {{"name", kAdvertising},
            {"components", J::array({{{"type", "rotator_reclam"}},
                                     {{"type", "reclam_controller"},
                                      {"fields", {{"garage_controller", kGarageController}, {"text_whatchvideo", kWatchVideoLabel}}}},
                                     {{"type", "reclam_init_country"}},
                                     {{"type", "reclam_contr_admob"}},
                                     {{"type", "Reclam_contr_ya"}},
                                     {{"type", "reclam_controller_rewarded"}},
                                     {{"type", "Reclam_contr_ya_rewarded"}}})}};
}

}  // namespace

int main(int argc, char** argv) {
    gen::Schema schema;
    std::filesystem::path out;
    // Fills both the schema and the output folder, so it must come before anything that uses them.
    // Exit code 2 means that the arguments step failed, 1 that the scene was not written.
    if (!gen::readArgs(argc, argv, "guidancegen", schema, out)) return 2;
    // The terminal goes under "templates", not "objects": it is not placed in the city by itself
    // but is there for Rating_terminal_spawn to refer to by name.
    J scene = {{"scene", "city_guidance"},
               {"objects", J::array({promptDisplay(), promptWindow(), promptTrigger(gen::layout::kPromptStart, 1), promptTrigger(gen::layout::kPromptCar, 2),
                                     terminalSpawner(), advertising()})},
               {"templates", J::array({terminalTemplate()})}};
    return gen::writeScene(out / "guidance.json", scene, schema) ? 0 : 1;
}
