// Writes garage.json, the garage's part of the city scene: the garage room with its display car,
// camera and lights, the wheel sets and spoilers of the game car, the garage interface and the
// drop panel, and the controller that refers to all of them.
//
// The interface is two canvases laid out for a phone in landscape (1920x1080 reference pixels):
// every element has a RectTransform, its position is the offset of its pivot from its anchor,
// and its scale stays 1 (the garage scales the feature bars itself). Every widget that a
// component refers to is named after the field, so the references are made by name here, for
// the reference fields the schema lists.
//
//     garagegen SCHEMA.json OUT_DIR      (tools/regen runs it, after cargen)
//
// The display car copies the game car's visual parts from OUT_DIR/car.json.
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gen/city_paths.h"
#include "gen/scene_file.h"

namespace {

// Objects and fields keep the order they are written in, so the file reads top-down.
using J = nlohmann::ordered_json;

// A layout number as the file spells it: whole numbers stay whole (50), anything that went
// through a division or a fraction keeps its point (50.0). A rerun writes the same bytes.
struct Num {
    double v = 0;
    bool whole = true;
    Num(int i) : v(i), whole(true) {}
    Num(double d) : v(d), whole(false) {}
    operator J() const { return whole ? J(static_cast<long long>(v)) : J(v); }
    explicit operator bool() const { return v != 0; }
};
Num combine(double v, bool whole) {
    Num n(v);
    n.whole = whole;
    return n;
}
Num operator+(Num a, Num b) { return combine(a.v + b.v, a.whole && b.whole); }
Num operator-(Num a, Num b) { return combine(a.v - b.v, a.whole && b.whole); }
Num operator*(Num a, Num b) { return combine(a.v * b.v, a.whole && b.whole); }
Num operator/(Num a, Num b) { return Num(a.v / b.v); }
Num operator-(Num a) { return combine(-a.v, a.whole); }
/// To the nearest whole number, halves to the even one.
Num rounded(Num a) { return Num(static_cast<int>(std::nearbyint(a.v))); }

using P = std::vector<Num>;
J list(const P& p) {
    J out = J::array();
    for (const Num& n : p) out.push_back(J(n));
    return out;
}

/// Where an element hangs in its parent: a point of it (0..1) or a box (min, max corners).
struct Anchor {
    P lo, hi;
    Anchor(P point) : lo(point), hi(std::move(point)) {}
    Anchor(P min, P max) : lo(std::move(min)), hi(std::move(max)) {}
};

const char* const kGc = "Garage_controller";
const char* const kCar = gen::city::kPlayerCar;

// Tuning prices (whole money) and preset colours.
const std::vector<std::pair<const char*, int>> kPrices = {
    {"cost_wheel2", 1500},    {"cost_wheel3", 3000},    {"cost_wheel4", 4500},    {"cost_wheel5", 6000},
    {"cost_wheel6", 8000},    {"cost_spoiler1", 2000},  {"cost_spoiler2", 3500},  {"cost_spoiler3", 5000},
    {"cost_all_colors", 700}, {"cost_all_tinted", 500}, {"cost_all_suspens", 900}};
const std::vector<std::pair<const char*, P>> kColors = {{"car_color_1", {0.85, 0.82, 0.72, 1}},
                                                        {"car_color_2", {0.70, 0.08, 0.08, 1}},
                                                        {"car_color_3", {0.10, 0.25, 0.60, 1}},
                                                        {"car_color_4", {0.05, 0.05, 0.05, 1}}};

// Colours of the city HUD, so the garage reads as the same game.
const char* const WHITE = "#ffffffff";
const char* const SOFT_TEXT = "#c8d2e0ff";
const char* const PANEL = "#10141cd9";
const char* const CARD = "#1b2230e6";
const char* const BAR = "#10141cb3";
const char* const TRACK = "#00000080";
const char* const ACCENT = "#d98a1ee6";
const char* const GREEN = "#2e9e57e6";
const char* const LAMP = "#3ddc6eff";
const char* const BLUE = "#2a6fdbe6";
const char* const PINK = "#d2457fe6";  // the woman's, as on the start menu's card (the man's is BLUE)
const char* const COIN = "#ffd23fff";
const char* const PART = "#ffb347ff";
const char* const DIM = "#000000b3";

const P CENTER = {0.5, 0.5};
const Anchor STRETCH(P{0, 0}, P{1, 1});
const P TOP_LEFT = {0, 1}, TOP_RIGHT = {1, 1};
const Anchor TOP_EDGE(P{0, 1}, P{1, 1});

std::string str(int n) { return std::to_string(n); }

struct Obj {
    std::optional<P> pos = std::nullopt;
    J children = J::array();
    J components = J::array();
    std::optional<P> scale = std::nullopt;
    bool active = true;
    std::optional<J> rotation = std::nullopt;
    std::string tag = "";
};

J obj(const std::string& name, const Obj& o = {}) {
    J out = {{"name", name}};
    if (!o.tag.empty()) out["tag"] = o.tag;
    if (!o.active) out["active"] = false;
    if (o.pos) out["position"] = J::array({J((*o.pos)[0]), J((*o.pos)[1]), o.pos->size() > 2 ? J((*o.pos)[2]) : J(0)});
    if (o.rotation) out["rotation"] = *o.rotation;
    if (o.scale)
        out["scale"] = J::array({J((*o.scale)[0]), J((*o.scale)[1]), o.scale->size() > 2 ? J((*o.scale)[2]) : J(1)});
    if (!o.components.empty()) out["components"] = o.components;
    if (!o.children.empty()) out["children"] = o.children;
    return out;
}

J comp(const std::string& kind, const J& fields = J::object()) {
    J c = {{"type", kind}};
    if (!fields.empty()) c["fields"] = fields;
    return c;
}

J rect(const P& size, const Anchor& anchor, const P& pivot) {
    return comp("RectTransform", {{"anchorMin", list(anchor.lo)},
                                  {"anchorMax", list(anchor.hi)},
                                  {"pivot", list(pivot)},
                                  {"sizeDelta", list(size)}});
}

struct Ui {
    P pos = {0, 0};
    P size = {0, 0};
    Anchor anchor = CENTER;
    P pivot = CENTER;
    J components = J::array();
    J children = J::array();
    bool active = true;
};

/// An interface element; its position is the offset of its pivot from the anchor.
J ui(const std::string& name, const Ui& u = {}) {
    J components = J::array({rect(u.size, u.anchor, u.pivot)});
    for (const J& c : u.components) components.push_back(c);
    return obj(name, {.pos = u.pos, .children = u.children, .components = components, .active = u.active});
}

/// A group that fills its parent.
J box(const std::string& name, const J& children, bool active = true) {
    return ui(name, {.anchor = STRETCH, .children = children, .active = active});
}

J imageComp(const std::string& color, const std::string& icon = "", Num radius = 0) {
    J fields = {{"color", color}};
    if (!icon.empty()) fields["icon"] = icon;
    if (radius) fields["cornerRadius"] = radius;
    return comp("Image", fields);
}

struct TextLook {
    std::string value = "";
    int size = 32;
    std::string color = WHITE;
    int align = 1;
    bool bold = false;
    Anchor anchor = CENTER;
    P pivot = CENTER;
    bool active = true;
    int lines = 1;  // more than one: the text wraps at its spaces within them
};

J text(const std::string& name, const P& pos, Num width, const TextLook& t = {}) {
    J fields = {{"text", t.value}, {"fontSize", t.size}, {"color", t.color}, {"alignment", t.align}};
    if (t.bold) fields["bold"] = true;
    if (t.lines > 1) fields["wrap"] = true;
    return ui(name, {.pos = pos,
                     .size = {width, rounded(Num(t.size) * 1.5 * t.lines)},
                     .anchor = t.anchor,
                     .pivot = t.pivot,
                     .components = J::array({comp("Text", fields)}),
                     .active = t.active});
}

struct ImageLook {
    std::string color = PANEL;
    std::string icon = "";
    Num radius = 0;
    J children = J::array();
    Anchor anchor = CENTER;
    P pivot = CENTER;
    bool active = true;
};

J image(const std::string& name, const P& pos, const P& size, const ImageLook& i = {}) {
    return ui(name, {.pos = pos,
                     .size = size,
                     .anchor = i.anchor,
                     .pivot = i.pivot,
                     .components = J::array({imageComp(i.color, i.icon, i.radius)}),
                     .children = i.children,
                     .active = i.active});
}

/// A plain background filling its parent.
J panel(const std::string& name, const std::string& color = PANEL, Num radius = 30) {
    return ui(name, {.anchor = STRETCH, .components = J::array({imageComp(color, "", radius)})});
}

J call(const std::string& op, std::optional<int> arg = std::nullopt, const std::string& component = kGc) {
    J c = {{"target", kGc}, {"component", component}, {"op", op}};
    if (arg) c["arg"] = *arg;
    return c;
}

/// An operation of the advertising controller (the city's advertising object).
J adCall(const std::string& op) { return {{"target", "Advertising"}, {"component", "reclam_controller"}, {"op", op}}; }

struct ButtonLook {
    J children = J::array();
    std::string color = CARD;
    std::optional<Num> radius = std::nullopt;  ///< Unset: round ends.
    Anchor anchor = CENTER;
    P pivot = CENTER;
    bool active = true;
    bool back = false;        ///< The screen's way back: Esc and gamepad B press it.
    bool firstFocus = false;  ///< The screen opens with it focused for the menu keys.
};

/// The picture sits on the button itself, so a press darkens it.
J button(const std::string& name, const P& pos, const P& size, const J& calls, const ButtonLook& b = {}) {
    const Num r = b.radius ? *b.radius : (size[0].v <= size[1].v ? size[0] : size[1]) / 2;
    J fields = {{"onClick", calls}};
    if (b.back) fields["back"] = true;
    if (b.firstFocus) fields["firstFocus"] = true;
    return ui(name, {.pos = pos,
                     .size = size,
                     .anchor = b.anchor,
                     .pivot = b.pivot,
                     .components = J::array({imageComp(b.color, "", r), comp("Button", fields)}),
                     .children = b.children,
                     .active = b.active});
}

struct LabelledButton {
    std::optional<int> arg = std::nullopt;
    int sizeText = 36;
    std::string color = CARD;
    Anchor anchor = CENTER;
    std::string icon = "";
    std::optional<Num> radius = std::nullopt;
    bool back = false;
    bool first = false;
    /// Calls after the button's own (on other objects).
    J also = J::array();
};

J gbutton(const std::string& name, const P& pos, const P& size, const std::string& op, const std::string& label,
          const LabelledButton& g = {}) {
    J inside = J::array();
    if (!g.icon.empty()) {
        // Icon on the left, the label centred in the rest.
        const Num h = size[1];
        inside.push_back(image(name + "_icon", {h * 0.55, 0}, {h * 0.5, h * 0.5},
                               {.color = WHITE, .icon = g.icon, .anchor = P{0, 0.5}}));
        inside.push_back(text(label, {h * 0.4, 0}, size[0] - h * 1.1, {.size = g.sizeText, .bold = true}));
    } else {
        inside.push_back(text(label, {0, 0}, size[0] - 20, {.size = g.sizeText, .bold = true}));
    }
    J calls = J::array({call(op, g.arg)});
    for (const J& c : g.also) calls.push_back(c);
    return button(name, pos, size, calls,
                  {.children = inside,
                   .color = g.color,
                   .radius = g.radius,
                   .anchor = g.anchor,
                   .back = g.back,
                   .firstFocus = g.first});
}

J backButton(const std::string& name, const std::string& op, const std::string& label) {
    // Every screen leaves from the bottom-left corner, where the left thumb rests.
    // Opaque: the overlays' back buttons sit exactly over the screen's own.
    return gbutton(name, {210, 95}, {340, 110}, op, label,
                   {.sizeText = 38, .color = "#1b2230ff", .anchor = P{0, 0}, .icon = "arrow_left", .back = true});
}

void append(J& to, const J& items) {
    for (const J& i : items) to.push_back(i);
}

// ---------------------------------------------------------------- garage interface

J header() {
    const TextLook title = {.size = 48, .align = 0, .bold = true, .anchor = P{0, 0.5}, .pivot = {0, 0.5}};
    // As wide as the room left of the name's badge on the narrowest layout the garage is shown
    // at (a tall window's), so the title never runs under it.
    auto titleBox = [&](const char* name, const char* label, bool active) {
        return ui(name, {.pos = {160, -68},
                         .size = {320, 80},
                         .anchor = TOP_LEFT,
                         .pivot = {0, 0.5},
                         .children = J::array({text(label, {0, 0}, 320, title)}),
                         .active = active});
    };
    auto badge = [](const char* name, const char* icon, const char* color) {
        return image(name, {-656, -68}, {92, 92},
                     {.color = CARD,
                      .radius = 46,
                      .children = J::array(
                          {image(std::string(name) + "_icon", {0, 0}, {60, 60}, {.color = color, .icon = icon})}),
                      .anchor = TOP_RIGHT,
                      .active = false});
    };
    return J::array({
        ui("header_bar", {.pos = {0, 0},
                          .size = {0, 136},
                          .anchor = TOP_EDGE,
                          .pivot = {0.5, 1},
                          .components = J::array({imageComp(BAR)})}),
        image("maingarage_image_plate", {85, -68}, {100, 100},
              {.color = ACCENT,
               .radius = 50,
               .children = J::array({image("maingarage_image", {0, 0}, {64, 64}, {.color = WHITE, .icon = "garage"})}),
               .anchor = TOP_LEFT}),
        titleBox("my_garage_text", "text_menugarage_name", true),
        titleBox("shop_text", "text_menugarage_name_shop", false),
        titleBox("setting_text", "text_menugarage_name_setting", false),
        ui("my_garage_avatar",
           {.pos = {-800, -68},
            .size = {380, 92},
            .anchor = TOP_RIGHT,
            .components = J::array({imageComp(CARD, "", 46)}),
            .children = J::array({image("avatar_plate", {-144, 0}, {72, 72},
                                        {.color = BLUE,
                                         .radius = 36,
                                         .children = J::array({image("avatar_image", {0, 0}, {48, 48},
                                                                     {.color = WHITE, .icon = "person"})})}),
                                  text("text_player_name", {40, 0}, 270, {.size = 34, .align = 0, .bold = true})})}),
        // The overlays show a round badge where the player's name stands (not the gear: the settings
        // button beside it has that).
        badge("shop_avatar", "coin", COIN),
        badge("setting_avatar", "sliders", WHITE),
        ui("wallet", {.pos = {-390, -68},
                      .size = {420, 92},
                      .anchor = TOP_RIGHT,
                      .components = J::array({imageComp(CARD, "", 46)}),
                      .children = J::array({
                          image("money_icon", {-172, 0}, {54, 54}, {.color = COIN, .icon = "coin"}),
                          text("text_money", {-70, 0}, 150, {.value = "0", .size = 38, .align = 0, .bold = true}),
                          image("goldpart_icon", {48, 0}, {50, 50}, {.color = PART, .icon = "wrench"}),
                          text("text_gold_parts", {140, 0}, 120, {.value = "0", .size = 38, .align = 0, .bold = true}),
                      })}),
        button("button_settings", {-90, -68}, {100, 100}, J::array({call("button_setting_enter")}),
               {.children = J::array({image("settings_icon", {0, 0}, {62, 62}, {.color = WHITE, .icon = "gear"})}),
                .anchor = TOP_RIGHT}),
    });
}

J mainPanel() {
    return box(
        "ui_mainpanel",
        J::array({
            backButton("button_back_to_game", "button_garage_exit", "text_button_back_to_game"),
            gbutton("button_menuupgrades", {-260, 300}, {440, 124}, "button_upgrade_enter", "text_button_menuupgrades",
                    {.sizeText = 42, .color = ACCENT, .anchor = P{1, 0}, .icon = "wrench", .radius = 30, .first = true}),
            // The shop's rewarded video is loaded when the shop is first opened.
            gbutton("button_menushop", {-260, 150}, {440, 124}, "button_shop_enter", "text_button_menushop",
                    {.sizeText = 42, .color = GREEN, .anchor = P{1, 0}, .icon = "coin", .radius = 30,
                     .also = J::array({adCall("First_Load_Rewarded_AD")})}),
            ui("secretpack_panel",
               {.pos = {-260, -210},
                .size = {440, 96},
                .anchor = TOP_RIGHT,
                .components = J::array({imageComp(CARD, "", 48)}),
                .children = J::array({
                    image("secretpack_icon", {-160, 0}, {60, 60}, {.color = COIN, .icon = "nitro"}),
                    text("text_count_secretpack", {40, 0}, 300, {.value = "0/20", .size = 42, .bold = true}),
                }),
                .active = false}),
            ui("secretpack_panel_comlete",
               {.pos = {-260, -225},
                .size = {440, 126},
                .anchor = TOP_RIGHT,
                .components = J::array({imageComp(CARD, "", 36)}),
                .children = J::array({
                    image("secretpack_complete_icon", {-160, 0}, {70, 70}, {.color = COIN, .icon = "nitro"}),
                    text("text_nitro_complete", {40, 24}, 320, {.size = 36, .color = COIN, .bold = true}),
                    text("text_nitro_unlocked", {40, -24}, 320, {.size = 28, .color = SOFT_TEXT}),
                }),
                .active = false}),
        }));
}

J featurePanel() {
    J children = J::array({panel("featurepanel_bg")});
    for (const auto& [kind, y] :
         std::vector<std::pair<std::string, int>>{{"power", 120}, {"speed", 0}, {"control", -120}}) {
        append(
            children,
            J::array({
                text("text_feature_" + kind, {-55, y + 26}, 310, {.align = 0, .bold = true}),
                text("text_feature_" + kind + "_float", {150, y + 26}, 100, {.color = COIN, .align = 2, .bold = true}),
                image("feature_" + kind + "_bg", {0, y - 22}, {400, 24}, {.color = TRACK, .radius = 12}),
                // Scaled along x by the rating about its left end (pivot x = 0), so the fill grows from there.
                ui("feature_" + kind + "_line",
                   {.pos = {-200, y - 22},
                    .size = {400, 24},
                    .pivot = {0, 0.5},
                    .children = J::array({ui("feature_" + kind + "_fill",
                                             {.anchor = STRETCH, .components = J::array({imageComp(ACCENT)})})})}),
            }));
    }
    return ui("ui_leftfeaturepanel",
              {.pos = {40, -10}, .size = {460, 400}, .anchor = P{0, 0.5}, .pivot = {0, 0.5}, .children = children});
}

// The rows stand at the right edge; the tests and the scene's paths keep their widgets directly in
// the panel, so each row is laid out around its centre here.
const P ROW_RIGHT = {1, 0.5};
const int ROW_X = -40 - 390;

P at(Num x, Num y, Num dx, Num dy) { return {x + dx, y + dy}; }

// The tuning screen's own sign: the car with a wing.
const char* const TUNING_ICON = "spoiler_2";

J upgradeRow(const std::string& line, const std::string& lampPrefix, int y, const std::string& op) {
    const std::string part = line == "powerengine" ? "power" : "speed";
    J row = J::array();
    row.push_back(
        image("upgrade_" + part + "_bg", {ROW_X, y}, {780, 170}, {.color = PANEL, .radius = 30, .anchor = ROW_RIGHT}));
    row.push_back(text("text_upgrade_" + line + "_name", at(ROW_X, y, -120, 34), 480,
                       {.size = 38, .align = 0, .bold = true, .anchor = ROW_RIGHT}));
    for (int i = 1; i <= 6; ++i) {
        const P pos = at(ROW_X, y, -320 + 74 * (i - 1), -34);
        row.push_back(image("lamp_" + part + "_" + str(i), pos, {60, 22},
                            {.color = "#ffffff26", .radius = 11, .anchor = ROW_RIGHT}));
        row.push_back(image(lampPrefix + "_" + str(i), pos, {60, 22},
                            {.color = LAMP, .radius = 11, .anchor = ROW_RIGHT, .active = false}));
    }
    const J cost = box(
        "buttonpanel_cost_" + part + "upgrade",
        J::array({
            image("cost_money_icon_" + part, {-85, 26}, {38, 38}, {.color = COIN, .icon = "coin"}),
            text("text_button_upgrade_" + part + "_money_cost", {25, 26}, 150, {.size = 34, .align = 0, .bold = true}),
            image("cost_part_icon_" + part, {-85, -26}, {36, 36}, {.color = PART, .icon = "wrench"}),
            text("text_button_upgrade_" + part + "_goldpart_cost", {25, -26}, 150,
                 {.size = 34, .align = 0, .bold = true}),
        }));
    const J maxLevel = box(
        "textobj_button_upgrade_" + part + "_maxlvl",
        J::array({text("text_button_upgrade_" + part + "_maxlvl", {0, 0}, 250, {.size = 30, .bold = true})}), false);
    row.push_back(button("button_upgrade_" + part, at(ROW_X, y, 240, 0), {270, 136}, J::array({call(op)}),
                         {.children = J::array({cost, maxLevel}), .color = ACCENT, .radius = 26, .anchor = ROW_RIGHT}));
    return row;
}

J upgradePanel() {
    const int y = -155;
    J children = upgradeRow("powerengine", "green_powerengine_lvl", 220, "button_upgrade_powerengine");
    append(children, upgradeRow("maxspeed", "green_maxspeed_lvl", 30, "button_upgrade_maxspeed"));
    append(children,
           J::array({
               image("upgrade_tuning_bg", {ROW_X, y}, {780, 150}, {.color = PANEL, .radius = 30, .anchor = ROW_RIGHT}),
               image("upgrade_tuning_icon", at(ROW_X, y, -320, 0), {64, 64},
                     {.color = WHITE, .icon = TUNING_ICON, .anchor = ROW_RIGHT}),
               text("text_upgrade_tuning_name", at(ROW_X, y, -120, 0), 300,
                    {.size = 38, .align = 0, .bold = true, .anchor = ROW_RIGHT}),
               gbutton("button_menutuning", at(ROW_X, y, 240, 0), {270, 110}, "button_tuning_enter",
                       "text_button_menutuning", {.sizeText = 36, .color = BLUE, .anchor = ROW_RIGHT, .radius = 26}),
               backButton("button_back_to_maingarage", "button_upgrade_exit_to_maingarage",
                          "text_button_back_to_maingarage"),
           }));
    return box("ui_upgradepanel", children, false);
}

// ---- tuning screen

struct Tab {
    const char* opSuffix;
    const char* iconName;
    const char* caption;  ///< The garage writes the tab's caption and the tuning colours it: one label.
    const char* icon;
};
const Tab kTabs[] = {{"changewheels", "icon_wheel_select", "text_changewheels", "wheel_2"},
                     {"changecolors", "icon_color_select", "text_changecolors", "paint"},
                     {"changetinted", "icon_tinted_select", "text_changetinted", "tint"},
                     {"changesuspens", "icon_suspens_select", "text_changesuspension", "spring"},
                     {"changespoiler", "icon_spoiler_select", "text_changespoiler", "spoiler_3"}};

// The strip along the bottom right that holds a tab's choices, the tabs above it; the garage frames
// the car above both. Six slots fit it, and it ends short of the back button in the bottom-left
// corner on screens as narrow as 5:4.
const int SLOT_W = 180, SLOT_H = 270, SLOT_GAP = 12;
const int STRIP_W = 6 * SLOT_W + 5 * SLOT_GAP + 40, STRIP_MARGIN = 30;
const int TAB_Y = 30 + 300 + 16 + 55;
const int TAB_GAP = 10;
const Num TAB_W = Num(STRIP_W - 4 * TAB_GAP) / 5;

Ui stripLayout() { return {.pos = {-STRIP_MARGIN, 30}, .size = {STRIP_W, 300}, .anchor = P{1, 0}, .pivot = {1, 0}}; }

/// A tab's panel, on the strip.
J strip(const std::string& name, const J& children, bool active) {
    Ui u = stripLayout();
    u.children = children;
    u.active = active;
    return ui(name, u);
}

Num slotX(int i, int n) { return (Num(i) - Num(n - 1) / 2) * (SLOT_W + SLOT_GAP); }

struct Slot {
    std::string lock = "", pricePanel = "", priceLabel = "", selectLabel = "", priceText = "";
};

J tuningSlot(Num x, const std::string& buttonName, const std::string& op, std::optional<int> arg, const J& picture,
             const std::string& tick, const Slot& s = {}) {
    // The picture is beside the button, not in it: a picked option hides its button and keeps the picture.
    J inside = J::array();
    if (!s.selectLabel.empty())
        inside.push_back(text(s.selectLabel, {0, -100}, SLOT_W - 10, {.size = 30, .bold = true}));
    if (!s.priceLabel.empty()) {
        const J price =
            J::array({image(s.priceLabel + "_icon", {-52, 0}, {34, 34}, {.color = COIN, .icon = "coin"}),
                      text(s.priceLabel, {18, 0}, 110, {.value = s.priceText, .size = 30, .align = 0, .bold = true})});
        inside.push_back(ui(s.pricePanel.empty() ? buttonName + "_price" : s.pricePanel,
                            {.pos = {0, -100}, .size = {SLOT_W, 46}, .children = price}));
    }
    // The picture goes under the button: an image in front of it would take its taps.
    J children = J::array({panel("slot_" + buttonName + "_bg", CARD, 24), picture,
                           button(buttonName, {0, 0}, {SLOT_W, SLOT_H}, J::array({call(op, arg, "Upgrade_tuning")}),
                                  {.children = inside, .color = "#ffffff14", .radius = 24})});
    if (!tick.empty()) {
        children.push_back(
            image(tick, {0, -100}, {64, 64},
                  {.color = LAMP,
                   .radius = 32,
                   .children = J::array({text(tick + "_mark", {0, 0}, 64, {.value = "✓", .size = 40, .bold = true})}),
                   .active = false}));
    }
    if (!s.lock.empty()) {
        // Found in the city, not bought: a padlock over the dimmed part until its drop is found.
        children.push_back(image(s.lock, {0, 0}, {0, 0},
                                 {.color = "#000000b3",
                                  .radius = 24,
                                  .children = J::array({image(s.lock + "_icon", {0, 35}, {84, 84},
                                                              {.color = SOFT_TEXT, .icon = "padlock"})}),
                                  .anchor = STRETCH,
                                  .active = false}));
    }
    return ui("slot_" + buttonName, {.pos = {x, 10}, .size = {SLOT_W, SLOT_H}, .children = children});
}

J picture(const std::string& name, const std::string& icon = "", const std::string& color = WHITE, int size = 130,
          const J& children = J::array(), Num radius = 0) {
    return image(name, {0, 35}, {size, size}, {.color = color, .icon = icon, .radius = radius, .children = children});
}

std::string wheelIcon(int n) { return "wheel_" + str(n); }
std::string spoilerIcon(int n) { return n ? "spoiler_" + str(n) : "spoiler_none"; }

const char* const kWheelTints[] = {"#d7dde6ff", "#8a93a3ff", "#ffd23fff", "#e0483cff", "#4a8ff0ff", "#9be08aff"};

J wheelTab() {
    J slots = J::array();
    for (int n = 1; n <= 6; ++n) {
        const std::string w = "wheel" + str(n);
        slots.push_back(tuningSlot(slotX(n - 1, 6), "Button_select_" + w, "button_select_wheel_0" + str(n),
                                   std::nullopt, picture("wheel0" + str(n), wheelIcon(n), kWheelTints[n - 1]),
                                   "Image_ok_corner_" + w,
                                   {.lock = n >= 3 ? "Image_block_corner_" + w : "",
                                    .pricePanel = n >= 2 ? "panel_cost_in_" + w : "",
                                    .priceLabel = n >= 2 ? "text_cost_moneys_" + w : "",
                                    .selectLabel = "text_" + w + "_select",
                                    // Set 6's price label is the scene's own: the tuning does not write it.
                                    .priceText = n == 6 ? str(kPrices[4].second) : ""}));
    }
    return strip("Panel_wheelpanels", slots, true);
}

std::string hexColor(const P& rgba) {
    std::string out = "#";
    for (const Num& c : rgba) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02x", static_cast<int>(std::nearbyint(c.v * 255)));
        out += buf;
    }
    return out;
}

J colorTab() {
    J slots = J::array();
    for (int n = 1; n <= 4; ++n) {
        slots.push_back(tuningSlot(slotX(n - 1, 5), "Button_select_color" + str(n), "button_select_color", n,
                                   picture("color" + str(n), "", hexColor(kColors[n - 1].second), 120, J::array(), 60),
                                   "Image_ok_corner_color" + str(n),
                                   {.priceLabel = "text_cost_moneys_color" + str(n)}));
    }
    J mix = J::array();
    const std::pair<int, const char*> bands[] = {{-40, "#e0483cff"}, {0, "#3ddc6eff"}, {40, "#4a8ff0ff"}};
    for (int i = 0; i < 3; ++i)
        mix.push_back(
            image("color_random_" + str(i), {bands[i].first, 0}, {40, 120}, {.color = bands[i].second, .radius = 14}));
    slots.push_back(tuningSlot(slotX(4, 5), "Button_select_colorrandom", "button_select_color", 5,
                               ui("color_random", {.pos = {0, 35}, .size = {120, 120}, .children = mix}), "",
                               {.priceLabel = "text_cost_moneys_colorrandom"}));
    return strip("Panel_colorpanels", slots, false);
}

J tintPicture(const std::string& name, double opacity) {
    return picture(name, "", "#e8eef5ff", 120,
                   J::array({image(name + "_glass", {0, 0}, {0, 0},
                                   {.color = hexColor({0, 0, 0, opacity}), .radius = 20, .anchor = STRETCH})}),
                   20);
}

J threeTab(const std::string& panelName, const std::vector<std::string>& names, const std::string& op,
           const J& pictures) {
    J slots = J::array();
    for (int i = 0; i < 3; ++i) {
        slots.push_back(tuningSlot(slotX(i, 3), "Button_select_" + names[i], op, i + 1, pictures[i],
                                   "Image_ok_corner_" + names[i], {.priceLabel = "text_cost_moneys_" + names[i]}));
    }
    return strip(panelName, slots, false);
}

J spoilerTab() {
    J slots = J::array({tuningSlot(slotX(0, 4), "Button_select_nospoiler", "button_select_no_spoiler", std::nullopt,
                                   picture("spoiler_none", spoilerIcon(0)), "Image_ok_corner_nospoiler",
                                   {.selectLabel = "text_nospoiler_select"})});
    for (int n = 1; n <= 3; ++n) {
        const std::string s = "spoiler" + str(n);
        slots.push_back(tuningSlot(slotX(n, 4), "Button_select_" + s, "button_select_spoiler_" + str(n), std::nullopt,
                                   picture("spoiler0" + str(n), spoilerIcon(n)), "Image_ok_corner_" + s,
                                   {.lock = n >= 2 ? "Image_block_corner_" + s : "",
                                    .pricePanel = "panel_cost_in_" + s,
                                    .priceLabel = "text_cost_moneys_" + s,
                                    .selectLabel = "text_" + s + "_select"}));
    }
    return strip("Panel_spoilerpanels", slots, false);
}

J tuningPanel() {
    Ui background = stripLayout();
    background.components = J::array({imageComp(PANEL, "", 30)});
    J children = J::array({ui("tuning_bg", background)});
    for (int i = 0; i < 5; ++i) {
        const Tab& t = kTabs[i];
        const Num x = Num(-STRIP_MARGIN - STRIP_W) + TAB_W / 2 + (TAB_W + TAB_GAP) * i;
        children.push_back(
            button(std::string("button_tab_") + t.opSuffix, {x, TAB_Y}, {TAB_W, 110},
                   J::array({call(std::string("button_select_menu_") + t.opSuffix, std::nullopt, "Upgrade_tuning")}),
                   {.children = J::array({image(t.iconName, {0, 22}, {48, 48}, {.color = WHITE, .icon = t.icon}),
                                          text(t.caption, {0, -28}, TAB_W - 20, {.size = 24, .bold = true})}),
                    .radius = 24,
                    .anchor = P{1, 0}}));
    }
    const char* const suspensions[] = {"suspension_neutral", "suspension_down", "suspension_up"};
    J suspensionPictures = J::array();
    for (const char* s : suspensions) suspensionPictures.push_back(picture(s, s));
    append(
        children,
        J::array({
            wheelTab(),
            colorTab(),
            threeTab("Panel_tintedpanels", {"tinted0", "tinted50", "tinted90"}, "button_select_tinted",
                     J::array({tintPicture("tint0", 0.3), tintPicture("tint50", 0.61), tintPicture("tint90", 0.85)})),
            threeTab("Panel_suspenspanels", {"suspens_neutral", "suspens_down", "suspens_up"},
                     "button_select_suspension", suspensionPictures),
            spoilerTab(),
            backButton("button_back_to_menuupgrades", "button_tuning_exit_to_upgrademenu",
                       "text_button_back_to_menuupgrades"),
        }));
    return box("ui_tuningpanel", children, false);
}

struct Token {
    const char* icon;
    const char* color;
};

J exchangePicture(const std::string& name, Token give, Token get) {
    return ui(
        name,
        {.pos = {0, 60},
         .size = {260, 180},
         .children = J::array({image(name + "_give", {-85, 0}, {90, 90}, {.color = give.color, .icon = give.icon}),
                               image(name + "_arrow", {0, 0}, {54, 54}, {.color = SOFT_TEXT, .icon = "arrow_right"}),
                               image(name + "_get", {85, 0}, {90, 90}, {.color = get.color, .icon = get.icon})})});
}

J shopPanel() {
    auto slot = [](int n, int x, const std::string& prizeLabel, const std::string& prize, const J& calls, const J& pic,
                   std::optional<Token> icon) {
        const std::string s = "shop_slot" + str(n);
        J label = J::array({text("text_" + s + "_button", {0, 0}, 280, {.size = 38, .bold = true})});
        if (icon) {
            label = J::array({image(s + "_button_icon", {-50, 0}, {46, 46}, {.color = icon->color, .icon = icon->icon}),
                              text("text_" + s + "_button", {20, 0}, 160, {.size = 38, .bold = true})});
        }
        J out = ui(
            s, {.pos = {x, -40},
                .size = {420, 560},
                .children = J::array(
                    {panel(s + "_bg", CARD, 36), text("text_" + s + "_name", {0, 220}, 400, {.size = 40, .bold = true}),
                     pic, text(prizeLabel, {0, -90}, 400, {.value = prize, .size = 50, .color = COIN, .bold = true}),
                     button("button_" + s, {0, -200}, {320, 104}, calls,
                            {.children = label, .color = GREEN, .radius = 30})})});
        // The rewarded video's state (ready, unavailable, the wait) under the first slot's title.
        if (n == 1) out["children"].push_back(text("text_whatchvideo", {0, 170}, 380, {.size = 28, .color = SOFT_TEXT, .bold = true}));
        return out;
    };
    const Token coin = {"coin", COIN}, part = {"wrench", PART};
    return box(
        "ui_shoppanel",
        J::array({
            ui("shop_bg", {.anchor = STRETCH, .components = J::array({imageComp(DIM)})}),
            // The first slot plays a rewarded video for its money.
            slot(1, -470, "text_shop_slot1_prize_money_count", "+400",
                 J::array({call("button_shop_clicksound"), adCall("ShowRewardedAD")}),
                 ui("shop_ad", {.pos = {0, 60},
                                .size = {180, 180},
                                .components = J::array({imageComp(BLUE, "", 90)}),
                                .children = J::array({image("shop_ad_icon", {8, 0}, {90, 90},
                                                            {.color = WHITE, .icon = "arrow_right"})})}),
                 std::nullopt),
            slot(2, 0, "text_shop_slot2_prize_money_count", "+500",
                 J::array({call("button_shop_change_parts_to_money")}),
                 exchangePicture("shop_part_to_money", part, coin), part),
            slot(3, 470, "text_shop_slot3_prize_part_count", "+1",
                 J::array({call("button_shop_change_money_to_parts")}),
                 exchangePicture("shop_money_to_part", coin, part), coin),
            // What the wrench counts, under the slots that trade it.
            text("text_shop_goldparts_hint", {0, -390}, 1100, {.size = 30, .color = SOFT_TEXT, .lines = 2}),
            backButton("button_shop_back", "button_shop_exit", "text_shop_button_back"),
        }),
        false);
}

J settingPanel() {
    auto choice = [](const std::string& name, int x, int y, int arg, const std::string& op, const std::string& label) {
        J b = gbutton(name, {x, y}, {380, 90}, op, label, {.arg = arg, .sizeText = 34, .radius = 28});
        // Lit on the chosen option (the garage shows it): a green plate with a tick, under the label.
        b["children"].insert(
            b["children"].begin(),
            image(name + "_chosen", {0, 0}, {0, 0},
                  {.color = GREEN,
                   .radius = 28,
                   .children = J::array({image(name + "_chosen_tick", {42, 0}, {44, 44},
                                               {.color = WHITE, .icon = "check", .anchor = P{0, 0.5}})}),
                   .anchor = STRETCH,
                   .active = false}));
        return b;
    };
    return box("ui_settingpanel",
               J::array({
                   ui("setting_shade", {.anchor = STRETCH, .components = J::array({imageComp(DIM)})}),
                   image("setting_bg", {0, -50}, {1000, 780}, {.color = "#10141cf2", .radius = 36}),
                   text("text_quality_graphic", {0, 270}, 900, {.size = 36, .color = SOFT_TEXT, .bold = true}),
                   choice("button_quality_low", -205, 185, 2, "button_quality", "text_button_quality_low"),
                   choice("button_quality_high", 205, 185, 1, "button_quality", "text_button_quality_high"),
                   text("text_language_game", {0, 85}, 900, {.size = 36, .color = SOFT_TEXT, .bold = true}),
                   choice("button_language_en", -205, 0, 0, "button_language", "text_button_language_en"),
                   choice("button_language_ru", 205, 0, 1, "button_language", "text_button_language_ru"),
                   text("text_sound_volume", {0, -100}, 900, {.size = 36, .color = SOFT_TEXT, .bold = true}),
                   ui("ui_settings_sound_slider",
                      {.pos = {0, -170},
                       .size = {700, 60},
                       .components = J::array({comp("Slider", {{"value", 0.7},
                                                               {"minValue", 0},
                                                               {"maxValue", 1},
                                                               {"onValueChanged", J::array({call("ChangeVol")})}})})}),
                   gbutton("button_privacy_policy", {0, -275}, {700, 84}, "button_privacy_policy", "text_privacypolicy",
                           {.sizeText = 30, .radius = 28}),
                   gbutton("button_settings_back", {0, -380}, {340, 90}, "button_setting_exit",
                           "text_button_settings_back", {.sizeText = 36, .color = BLUE, .back = true}),
               }),
               false);
}

const int GARAGE_SORT = 10, DROP_SORT = 20;  // the city HUD draws at 0

J canvas(int sort) {
    return comp("Canvas", {{"referenceResolution", {1920, 1080}}, {"matchWidthOrHeight", 0.5}, {"sortOrder", sort}});
}

J garageUi() {
    J children = J::array({mainPanel(), featurePanel(), upgradePanel(), tuningPanel(), shopPanel(), settingPanel()});
    // Over the shop and settings overlays, which name themselves in it.
    append(children, header());
    children.push_back(
        ui("blackout_garage", {.anchor = STRETCH, .components = J::array({imageComp("#000000ff")}), .active = false}));
    return obj("GarageCanvas", {.children = children, .components = J::array({canvas(GARAGE_SORT)}), .active = false});
}

J dropUi() {
    // Its own canvas: a drop is found in the city, while the garage interface is hidden.
    return obj("DropCanvas",
               {.children = J::array(
                    {ui("ui_panel_find_drop",
                        {.pos = {0, 190},
                         .size = {560, 330},
                         .components = J::array({imageComp(PANEL, "", 36)}),
                         .children = J::array({
                             image("drop_glow", {0, 36}, {210, 210}, {.color = "#ffffff1a", .radius = 105}),
                             image("image_drop_panel", {0, 36}, {170, 170}, {.color = WHITE, .icon = wheelIcon(3)}),
                             text("text_drop_unlock", {0, -118}, 520, {.size = 42, .color = COIN, .bold = true}),
                         }),
                         .active = false})}),
                .components = J::array({canvas(DROP_SORT)})});
}

// ---------------------------------------------------------------- 3D: garage room and cars

/// `scale` empty: the mesh keeps its own size.
J mesh(const std::string& name, const P& pos, const P& scale, const std::string& material,
       const std::string& shape = "box", std::optional<J> rotation = std::nullopt, bool active = true) {
    return obj(name, {.pos = pos,
                      .components = J::array({comp("MeshRenderer", {{"mesh", shape}, {"material", material}})}),
                      .scale = scale.empty() ? std::nullopt : std::optional<P>(scale),
                      .active = active,
                      .rotation = std::move(rotation)});
}

// The car's look comes from the car fragment, which tools/cargen fills: the display car is a copy
// of the game car's visual parts, and both cars get the same wheel sets and spoilers.
const Num GROUND = -0.51;  // the road under the game car, in its own space
const std::pair<const char*, P> kWheelSpots[] = {{"FL", {-0.75, -0.18, 1.35}},
                                                 {"FR", {0.75, -0.18, 1.35}},
                                                 {"BL", {-0.75, -0.18, -1.35}},
                                                 {"BR", {0.75, -0.18, -1.35}}};
const std::set<std::string> kVisualParts = {"Body",        "car_bonnet",  "car_baggage", "car_FL_door",
                                            "car_FR_door", "car_BL_door", "car_BR_door"};

J wheel(const std::string& name, int set, const P& pos, const std::string& corner) {
    J parts = J::array({mesh("tyre", {0, 0, 0}, {}, "tyre", "car_tyre"),
                        mesh("rim", {0, 0, 0}, {}, "wheel_set_" + str(set), "car_rim_" + str(set))});
    // The steel wheel wears a chrome hubcap.
    if (set == 1) parts.push_back(mesh("hubcap", {0, 0, 0}, {}, "car_chrome", "car_hubcap"));
    // Left wheels turn their face outwards.
    std::optional<J> rotation;
    if (corner.back() == 'L') rotation = J::array({0, 180, 0});
    return obj(name, {.pos = pos, .children = parts, .rotation = rotation});
}

/// One wheel set: named by corner in the garage, by set and corner on the game car.
J wheelMeshes(int set, bool setNames, Num lift = 0.0) {
    J out = J::array();
    for (const auto& [corner, at] : kWheelSpots) {
        const std::string name = setNames ? "game_wheel_0" + str(set) + "_" + corner : std::string("wheel_") + corner;
        out.push_back(wheel(name, set, {at[0], at[1] + lift, at[2]}, corner));
    }
    return out;
}

J spoilers(const std::string& prefix) {
    // Shaped in the boot lid's space, so they ride on the lid when it opens.
    J out = J::array();
    for (int n = 1; n <= 3; ++n) {
        out.push_back(mesh(prefix + str(n), {0, 0, 0}, {}, "spoiler_" + str(n), "car_spoiler_" + str(n),
                           std::nullopt, false));
    }
    return out;
}

/// The game car's visual parts, with the display car's spoilers on its boot lid.
J displayParts(const J& gameCar) {
    J parts = J::array();
    if (!gameCar.contains("children")) return parts;
    for (J part : gameCar["children"]) {
        if (!kVisualParts.count(part["name"].get<std::string>())) continue;
        if (part["name"] == "car_baggage") {
            if (!part.contains("children")) part["children"] = J::array();
            append(part["children"], spoilers("garage_car_spoiler"));
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// The room: a closed box around the display car, wide enough that the camera, turned any way
// about the car, stays inside it.
const Num ROOM_X = -6.35, ROOM_Z = 0.3;
const Num ROOM_HALF = 8.5;
const Num ROOM_FLOOR = -1.5, ROOM_TOP = 3.5;
const Num WALL = 0.2;

J roomWalls() {
    const Num x = ROOM_X, z = ROOM_Z, r = ROOM_HALF;
    const Num y = (ROOM_FLOOR + ROOM_TOP) / 2, h = ROOM_TOP - ROOM_FLOOR;
    const Num span = Num(2) * (r + WALL);  // the walls overlap at the corners, so no seam lets light through
    const Num doorY = ROOM_FLOOR + 1.4;
    J out = J::array({mesh("garage_floor", {x, ROOM_FLOOR - 0.05, z}, {span, 0.1, span}, "garage_floor"),
                      mesh("garage_ceiling", {x, ROOM_TOP + 0.05, z}, {span, 0.1, span}, "garage_wall"),
                      mesh("garage_wall_back", {x, y, z + r + WALL / 2}, {span, h, WALL}, "garage_wall"),
                      mesh("garage_wall_front", {x, y, z - r - WALL / 2}, {span, h, WALL}, "garage_wall"),
                      mesh("garage_wall_left", {x - r - WALL / 2, y, z}, {WALL, h, span}, "garage_wall"),
                      mesh("garage_wall_right", {x + r + WALL / 2, y, z}, {WALL, h, span}, "garage_wall"),
                      // The roller door in the front wall, a shade darker, with its slats.
                      mesh("garage_door", {x, doorY, z - r + 0.01}, {4.2, 2.8, 0.02}, "garage_floor")});
    for (int i = 0; i < 8; ++i) {
        out.push_back(mesh("garage_door_slat_" + str(i), {x, ROOM_FLOOR + 0.3 + Num(0.35) * i, z - r + 0.03},
                           {4.2, 0.04, 0.02}, "garage_wall"));
    }
    return out;
}

J light(const char* name, const P& pos, std::optional<J> rotation, const J& fields) {
    return obj(name, {.pos = pos,
                      .components = J::array({comp("Light", fields)}),
                      .active = false,
                      .rotation = std::move(rotation)});
}

J garageRoom(const J& gameCar) {
    // The wheels stand on the floor; the body above them rides at the chosen suspension height.
    const Num lift = -GROUND;
    J children = J::array({obj("garage_car_body", {.pos = P{-0.076, 0.311, -0.076},
                                                   .children = J::array({obj("garage_car_model",
                                                                             {.pos = P{0, lift - 0.311, 0},
                                                                              .children = displayParts(gameCar)})})})});
    for (int n = 1; n <= 6; ++n)
        children.push_back(obj("garage_group_wheels" + str(n),
                               {.pos = P{-0.076, 0, -0.076}, .children = wheelMeshes(n, false, lift), .active = n == 1}));
    const J displayCar = obj("garage_car", {.pos = P{-6.35, -1.5, 0.3}, .children = children});
    // The garage places the lens for each screen; this is its stand before the first.
    const J lens = obj("garage_camera_lens",
                       {.pos = P{0, 1.1, -6.2},
                        .components = J::array({comp("Camera", {{"fieldOfView", 50},
                                                                {"nearClipPlane", 0.1},
                                                                {"farClipPlane", 60},
                                                                {"depth", 1},
                                                                {"backgroundColor", {0.08, 0.09, 0.11, 1}}})}),
                        .rotation = J::array({9, 0, 0})});
    const J camera =
        obj("garage_camera", {.pos = P{-6.35, -0.9, 0.3},
                              .children = J::array({lens}),
                              .components = J::array({comp("GarageCameraRotate", {{"speedModifier", 0.25}})}),
                              .active = false});
    J room = roomWalls();
    room.push_back(displayCar);
    room.push_back(camera);
    room.push_back(light("garage_light", {-6.35, 3, 0.3}, J::array({50, 30, 0}),
                         {{"color", {1, 0.96, 0.9, 1}}, {"intensity", 1.1}, {"directional", true}}));
    room.push_back(light("garage_light_lamps", {-9, 1.5, -3}, std::nullopt,
                         {{"color", {1, 0.85, 0.6, 1}}, {"intensity", 1.6}, {"directional", false}, {"range", 9}}));
    room.push_back(light("garage_light_ceiling", {-6.35, 2.8, 0.3}, std::nullopt,
                         {{"color", {0.9, 0.95, 1, 1}}, {"intensity", 1.4}, {"directional", false}, {"range", 8}}));
    // Far below the streets, so the city never shows it and it never shows the city.
    return obj("GarageRoom", {.pos = P{1000, -300, 1000}, .children = room});
}

/// Wheel sets and spoilers of the game car, built under the car of the other fragment.
J gameCarParts() {
    J parts = J::array();
    for (int n = 1; n <= 6; ++n) {
        for (J w : wheelMeshes(n, true)) {
            if (n != 1) w["active"] = false;
            // Under the wheel pivots the car moves, so every set rolls, steers and rides the suspension.
            const std::string name = w["name"];
            w["parent"] = std::string(kCar) + "/Wheels/wheel_" + name.substr(name.size() - 2);
            w["position"] = {0, 0, 0};
            parts.push_back(w);
        }
    }
    for (J s : spoilers("game_car_spoiler")) {
        s["parent"] = std::string(kCar) + "/car_baggage";
        parts.push_back(s);
    }
    return parts;
}

// ---------------------------------------------------------------- references

/// The path of every object by its name; the first in file order when a name repeats.
void indexPaths(const J& objects, const std::string& base, std::map<std::string, std::string>& paths) {
    for (const J& o : objects) {
        const std::string parent = o.contains("parent") ? o["parent"].get<std::string>() : base;
        const std::string path = (parent.empty() ? "" : parent + "/") + o["name"].get<std::string>();
        paths.emplace(o["name"].get<std::string>(), path);
        if (o.contains("children")) indexPaths(o["children"], path, paths);
    }
}

// City HUD and city objects of the other fragments, by the paths the garage expects.
const std::map<std::string, std::string> kOutside = {
    {"ui_game", gen::city::kHud},
    {"text_money_ingame", gen::city::kMoneyText},
    {"text_gold_parts_ingame", gen::city::kGoldPartsText},
    {"text_garage_button", gen::city::kGarageButtonText},
    {"text_near_road1", gen::city::kFindCarErrorTitle},
    {"text_near_road2", gen::city::kFindCarErrorHint},
    {"blackout_game", gen::city::kHudBlackout},
    {"main_camera", gen::city::kMainCamera},
    {"main_car", kCar},
    {"main_game_car", kCar},
};
// Fields named otherwise than the object they refer to.
const std::map<std::string, std::string> kAliases = {{"ui_garage", "GarageCanvas"},
                                                     {"text_change_wheels", "text_changewheels"},
                                                     {"text_change_color", "text_changecolors"},
                                                     {"text_change_tinted", "text_changetinted"},
                                                     {"text_change_suspens", "text_changesuspension"},
                                                     {"text_change_spoiler", "text_changespoiler"}};
// Found by the controller when it starts.
const std::set<std::string> kRunTime = {"game_car_wheel_FR_collider", "game_car_wheel_FL_collider",
                                        "game_car_wheel_BR_collider", "game_car_wheel_BL_collider"};

/// The class's reference fields, in the order it declares them, set to the objects of the same
/// name (or alias, or outside path); fields with no such object are left out.
J references(const gen::Schema& schema, const std::string& cls, const std::map<std::string, std::string>& paths) {
    J out = J::object();
    for (const gen::SchemaField& f : schema.fields(cls)) {
        if (f.shared || !f.isReference() || kRunTime.count(f.name)) continue;
        if (const auto o = kOutside.find(f.name); o != kOutside.end()) {
            out[f.name] = o->second;
        } else if (const auto a = kAliases.find(f.name); a != kAliases.end() && paths.count(a->second)) {
            out[f.name] = paths.at(a->second);
        } else if (const auto p = paths.find(f.name); p != paths.end()) {
            out[f.name] = p->second;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    gen::Schema schema;
    std::filesystem::path out;
    if (!gen::readArgs(argc, argv, "garagegen", schema, out)) return 2;
    // The game car as tools/cargen left it in the car fragment.
    const std::filesystem::path carFile = out / "car.json";
    J car;
    if (!gen::readScene(carFile, car)) return 1;
    const J* gameCar = nullptr;
    if (car.contains("objects") && car["objects"].is_array()) {
        for (const J& o : car["objects"]) {
            if (o.is_object() && o.value("name", "") == kCar) gameCar = &o;
        }
    }
    if (!gameCar) {
        std::cerr << "garagegen: no " << kCar << " in " << carFile.string() << " (tools/regen runs cargen first)\n";
        return 1;
    }

    J objects = J::array({garageRoom(*gameCar), garageUi(), dropUi()});
    append(objects, gameCarParts());
    std::map<std::string, std::string> paths;
    indexPaths(objects, "", paths);

    J gc = references(schema, "Garage_controller", paths);
    // Pictures are icons of the interface's icon set, drawn by code; a drop shows its part's own.
    gc.update(J{{"wheel03sprite", wheelIcon(3)},
                {"wheel04sprite", wheelIcon(4)},
                {"wheel05sprite", wheelIcon(5)},
                {"wheel06sprite", wheelIcon(6)},
                {"spoiler02sprite", spoilerIcon(2)},
                {"spoiler03sprite", spoilerIcon(3)},
                {"maingarage_icon", "garage"},
                {"upgrademenu_icon", "wrench"},
                {"tuningmenu_icon", TUNING_ICON},
                {"avatar_man", "person"},
                {"avatar_man_color", BLUE},
                {"avatar_woman_color", PINK},
                {"click_sound", "click"}});
    J ut = references(schema, "Upgrade_tuning", paths);
    for (const auto& [name, price] : kPrices) ut[name] = price;
    for (const auto& [name, color] : kColors) ut[name] = list(color);
    ut.update(J{{"car_body", "car_body"},
                {"car_glass", "car_glass"},
                {"select_text_eng", "select"},
                {"select_text_rus", "выбрать"},
                {"click_sound", "click"},
                {"purchased_sound", "purchase"},
                {"install_sound", "install"},
                {"painting_sound", "paint"}});
    const J controller =
        obj(kGc, {.components = J::array({comp("AudioSource", {{"clip", "click"}, {"volume", 0.8}}),
                                          comp("Garage_controller", gc), comp("Upgrade_tuning", ut)})});
    J all = J::array({controller});
    append(all, objects);
    return gen::writeScene(out / "garage.json", J{{"scene", "city"}, {"objects", all}}, schema) ? 0 : 1;
}
