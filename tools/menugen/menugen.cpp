// Writes the start of the game: the boot splash (menu/splash.json), the start menu's set and
// interface (menu/start_menu.json) and the city's screen-shape adapter (city/screen_shape.json).
//
// The menu is a street corner in the city's colours: the road and its crossing, pavements,
// two houses, a street lamp, the game car copied from the car fragment, and the man and the
// woman on the shared rig, who dance when picked. Its interface is one canvas laid out for a
// phone in landscape (1920x1080 reference pixels), like the city's.
//
//     menugen SCHEMA.json OUT_DIR CAR.json CORE.json      (tools/regen runs it, after cargen)
//
// OUT_DIR takes menu/ and city/; CAR.json is the car fragment cargen filled, CORE.json the
// city's hand-written core fragment whose materials the set shares.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gen/city_paths.h"
#include "gen/scene_file.h"

namespace {

using J = nlohmann::ordered_json;
using P = std::vector<double>;

J list(const P& p) {
    J out = J::array();
    for (double v : p) out.push_back(v);
    return out;
}

// What obj() may write for a scene object. A position, rotation or scale left unset is omitted
// from the file rather than written as zeros. Callers use designated initializers, which C++20
// wants in declaration order, so moving a field here breaks them.
struct Obj {
    std::optional<P> pos = std::nullopt;
    std::optional<P> rotation = std::nullopt;
    std::optional<P> scale = std::nullopt;
    J components = J::array();
    J children = J::array();
    bool active = true;
    std::string tag = "";
};

// Writes the name always and the other keys only when they are set or differ from the defaults.
// The key order is fixed, because ordered_json keeps keys as inserted, so equal input gives equal
// files.
J obj(const std::string& name, const Obj& o = {}) {
    J out = {{"name", name}};
    if (!o.tag.empty()) out["tag"] = o.tag;
    if (!o.active) out["active"] = false;
    if (o.pos) {
        P p = *o.pos;
        if (p.size() == 2) p.push_back(0);  // interface offsets are 2D
        out["position"] = list(p);
    }
    if (o.rotation) out["rotation"] = list(*o.rotation);
    if (o.scale) out["scale"] = list(*o.scale);
    if (!o.components.empty()) out["components"] = o.components;
    if (!o.children.empty()) out["children"] = o.children;
    return out;
}

J comp(const std::string& kind, const J& fields = J::object()) {
    J c = {{"type", kind}};
    if (!fields.empty()) c["fields"] = fields;
    return c;
}

// ---------------------------------------------------------------- interface

// The labels carry the English texts, which a stored language the menu does not know leaves.
const char* const WHITE = "#ffffffff";
const char* const SOFT_TEXT = "#c8d2e0ff";
// Colours are eight hex digits with opacity last: d9 is 217 of 255, about 85 percent, so the
// street shows faintly behind a panel, while ff is fully opaque.
const char* const PANEL = "#10141cd9";
const char* const CARD = "#1b2230e6";
const char* const ACCENT = "#d98a1ee6";
const char* const BLUE = "#2a6fdbe6";
const char* const PINK = "#d2457fe6";
const char* const FIELD = "#f2f4f7ff";

// Layout of one interface element for ui(). The defaults pin its centre to the centre of its
// parent, and pos is the offset from there, y upwards. With equal anchors, size is the real size;
// with anchors apart the element stretches and size is added to the stretch.
struct Ui {
    P pos = {0, 0};
    P size = {0, 0};
    P anchorMin = {0.5, 0.5}, anchorMax = {0.5, 0.5};
    P pivot = {0.5, 0.5};
    J components = J::array();
    J children = J::array();
    bool active = true;
};

// Turns a Ui into a scene object: the RectTransform comes first, then the given components in
// their order. The offset travels separately as the object's position, which obj() pads with a
// third number.
J ui(const std::string& name, const Ui& u) {
    J components = J::array({comp("RectTransform", {{"anchorMin", list(u.anchorMin)},
                                                    {"anchorMax", list(u.anchorMax)},
                                                    {"pivot", list(u.pivot)},
                                                    {"sizeDelta", list(u.size)}})});
    for (const J& c : u.components) components.push_back(c);
    return obj(name, {.pos = u.pos, .components = components, .children = u.children, .active = u.active});
}

/// A group filling its parent.
J screen(const std::string& name, const J& children, bool active) {
    // With anchors on opposite corners and zero offset and size, the group takes exactly the area
    // of its parent. Of the three menu screens only mainScreen() passes active as true, so one
    // shows at the start.
    return ui(name, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .children = children, .active = active});
}

J image(const std::string& color, double radius = 0, const std::string& icon = "") {
    J f = {{"color", color}};
    if (!icon.empty()) f["icon"] = icon;
    if (radius > 0) f["cornerRadius"] = radius;
    return comp("Image", f);
}

struct TextLook {
    int size = 40;
    std::string color = WHITE;
    int align = 1;
    bool bold = false;
    std::string value = "";
    std::string backing = "";
};

J textComp(const TextLook& t) {
    J f = {{"text", t.value}, {"fontSize", t.size}, {"color", t.color}, {"alignment", t.align}};
    if (t.bold) f["bold"] = true;
    if (!t.backing.empty()) f["backing"] = t.backing;
    return comp("Text", f);
}

/// A label filling its parent (a button's caption, a card's line).
J label(const std::string& name, const TextLook& t, P pos = {0, 0}, P size = {-40, 0}) {
    // Size is added to the parent's size. In the 900 by 190 hint, {-260, -24} gives 640 by 166,
    // and the shift of 20 puts the text from x = 150 to 790, between the badge ending at 112 and
    // the arrow starting at 826. The default of -40 leaves a caption 20 on each side.
    return ui(name, {.pos = pos, .size = size, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .components = J::array({textComp(t)})});
}

// Both the name of the controller object and the type of its component, so call() and controller()
// must go on sharing it for the buttons to find their target.
const char* const kMenu = "Start_game";

J call(const std::string& op, std::optional<int> arg = std::nullopt) {
    J c = {{"target", kMenu}, {"component", kMenu}, {"op", op}};
    if (arg) c["arg"] = *arg;
    return c;
}

struct ButtonLook {
    std::string color = CARD;
    double radius = 30;
    bool back = false;
    bool first = false;
};

// The components of a clickable element: a background image and a Button whose onClick holds a
// single call to the menu controller. The back and firstFocus keys are written only when true.
J buttonComps(const std::string& op, std::optional<int> arg, const ButtonLook& b) {
    J f = {{"onClick", J::array({call(op, arg)})}};
    if (b.back) f["back"] = true;
    if (b.first) f["firstFocus"] = true;
    return J::array({image(b.color, b.radius), comp("Button", f)});
}

const std::string CANVAS = "MenuCanvas";
// Object paths by which the controller finds the screens. The last part repeats the name given to
// screen(), so both change together; CANVAS stands above because these strings are built from it
// in order of definition.
const std::string MAIN = CANVAS + "/UI_main_start";
const std::string CHOOSE = CANVAS + "/UI_choose_character";
const std::string NAME = CANVAS + "/UI_choose_character_name";

// Shared by the choosing and naming screens: both buttons send the same ButtonBack without an
// argument, so the call itself does not tell which screen it came from. The icon's name is derived
// from the button's, which keeps the two apart.
J backButton(const std::string& name) {
    // Bottom-left, where every screen of the game leaves from.
    return ui(name, {.pos = {130, 95},
                     .size = {150, 110},
                     .anchorMin = {0, 0},
                     .anchorMax = {0, 0},
                     .components = buttonComps("ButtonBack", std::nullopt, {.color = "#1b2230ff", .radius = 55, .back = true}),
                     .children = J::array({ui(name + "_icon", {.size = {64, 64}, .components = J::array({image(WHITE, 0, "arrow_left")})})})});
}

// Title at the top left, three buttons on the right and the hint below them. In the 1080 reference
// height the button panel covers 380 to 820 from the bottom and the hint 60 to 250, so 130 stay
// free between them.
J mainScreen() {
    // Below the top edge, where the window shows a new player the F1 line.
    const J title = ui("title_plate", {.pos = {80, -215},
                                       .size = {1000, 150},
                                       .anchorMin = {0, 1},
                                       .anchorMax = {0, 1},
                                       .pivot = {0, 1},
                                       .children = J::array({label("text_game_name", {.size = 96, .align = 0, .bold = true, .value = "TORVIK SIMULATOR", .backing = "#10141c99"}, {0, 0}, {0, 0})})});
    J buttons = J::array();
    // One row per button. Steps of 150 with a height of 124 leave gaps of 26, and the outer edges,
    // 212 above and below the middle, fit the panel's half height of 220. A fourth button needs a
    // taller panel.
    const struct {
        const char* name;
        const char* op;
        const char* caption;
        const char* color;
        double y;
        const char* text;
    } rows[] = {{"button_continue", "ButtonContinueGame", "text_button_continue", CARD, 150, "continue"},
                {"button_newgame", "ButtonNewGame", "text_button_newgame", ACCENT, 0, "new game"},
                {"button_othergames", "ButtonOtherGames", "text_button_othergames", CARD, -150, "other games"}};
    for (const auto& r : rows) {
        // The name is wrapped in std::string because comparing two char pointers would compare
        // addresses. The new game button takes the first focus, although it stands second.
        buttons.push_back(ui(r.name, {.pos = {0, r.y},
                                      .size = {540, 124},
                                      .components = buttonComps(r.op, std::nullopt, {.color = r.color, .first = std::string(r.name) == "button_newgame"}),
                                      .children = J::array({label(r.caption, {.size = 48, .bold = true, .value = r.text})})}));
    }
    const J buttonPanel = ui("right_panel_main", {.pos = {-90, 60},
                                                  .size = {560, 440},
                                                  .anchorMin = {1, 0.5},
                                                  .anchorMax = {1, 0.5},
                                                  .pivot = {1, 0.5},
                                                  .children = buttons});
    // The hint is one big button: a tap shows another.
    const J advice = ui("right_panel_advice",
                        {.pos = {-90, 60},
                         .size = {900, 190},
                         .anchorMin = {1, 0},
                         .anchorMax = {1, 0},
                         .pivot = {1, 0},
                         .components = buttonComps("ButtonNextAdvice", std::nullopt, {.color = PANEL, .radius = 28}),
                         .children = J::array({
                             ui("advice_badge", {.pos = {70, 0}, .size = {84, 84}, .anchorMin = {0, 0.5}, .anchorMax = {0, 0.5},
                                                 .components = J::array({image(ACCENT, 42)}),
                                                 .children = J::array({label("advice_badge_mark", {.size = 56, .bold = true, .value = "?"}, {0, 0}, {0, 0})})}),
                             label("text_advice", {.size = 34, .color = SOFT_TEXT, .align = 0}, {20, 0}, {-260, -24}),
                             ui("advice_next", {.pos = {-50, 0}, .size = {48, 48}, .anchorMin = {1, 0.5}, .anchorMax = {1, 0.5},
                                                .components = J::array({image(SOFT_TEXT, 0, "arrow_right")})}),
                         })});
    return screen("UI_main_start", J::array({title, buttonPanel, advice}), true);
}

J chooseScreen() {
    J children = J::array({
        ui("choose_title_plate", {.pos = {0, -48}, .size = {1100, 120}, .anchorMin = {0.5, 1}, .anchorMax = {0.5, 1}, .pivot = {0.5, 1},
                                  .children = J::array({label("text_choose_character", {.size = 72, .bold = true, .value = "choose a character", .backing = "#10141c99"}, {0, 0}, {0, 0})})}),
    });
    // One card under each of the pair, the man on the left.
    const struct {
        const char* name;
        int sexual;
        double x;
        const char* color;
    } picks[] = {{"button_choose_man", 1, -330, BLUE}, {"button_choose_woman", 2, 330, PINK}};
    for (const auto& p : picks) {
        // Offsets are from the middle of the bottom edge. Cards 300 wide at -330 and 330 leave 360
        // units free between them, and the radius of 65 is half the height of 130, which gives
        // round ends. Icon and check mark take their names from the button, since both cards have
        // the same children.
        children.push_back(ui(p.name, {.pos = {p.x, 90},
                                       .size = {300, 130},
                                       .anchorMin = {0.5, 0},
                                       .anchorMax = {0.5, 0},
                                       .pivot = {0.5, 0},
                                       .components = buttonComps("ButtonChoose", p.sexual, {.color = p.color, .radius = 65, .first = p.sexual == 1}),
                                       .children = J::array({
                                           ui(std::string(p.name) + "_icon", {.pos = {-70, 0}, .size = {76, 76}, .components = J::array({image(WHITE, 0, "person")})}),
                                           ui(std::string(p.name) + "_mark", {.pos = {50, 0}, .size = {70, 70}, .components = J::array({image(WHITE, 0, "check")})}),
                                       })}));
    }
    children.push_back(backButton("button_choose_back"));
    return screen("UI_choose_character", children, false);
}

J nameScreen() {
    // Submitting the field makes the same ButtonStartGame call as the select button, so both ways
    // of confirming go through one path in the controller.
    const J field = ui("name_field", {.pos = {0, 20},
                                     .size = {600, 110},
                                     .components = J::array({image(FIELD, 24),
                                                             comp("InputField", {{"characterLimit", 16},
                                                                                 {"fontSize", 52},
                                                                                 {"onSubmit", J::array({call("ButtonStartGame")})},
                                                                                 {"focusOnShow", true}})})});
    const J select = ui("button_name_select", {.pos = {0, -140},
                                               .size = {600, 124},
                                               .components = buttonComps("ButtonStartGame", std::nullopt, {.color = ACCENT, .first = true}),
                                               .children = J::array({label("text_button_name_select", {.size = 48, .bold = true, .value = "select"})})});
    // Starts hidden, yet it has its own place in the panel, so showing it moves nothing.
    // controller() names this object twice, as input_error_text and as text_error_name.
    const J error = ui("input_error_text", {.pos = {0, -250},
                                            .size = {600, 70},
                                            .components = J::array({textComp({.size = 40, .color = "#ff6e6eff", .bold = true, .value = "enter your name"})}),
                                            .active = false});
    // Measured from the panel's middle, 310 to the top and bottom edges: header 270 to 170, field
    // 75 to -35, button -78 to -202, error -215 to -285. Nothing overlaps, so a taller element
    // needs the others moved.
    const J panel = ui("name_panel", {.pos = {-90, -20},
                                      .size = {700, 620},
                                      .anchorMin = {1, 0.5},
                                      .anchorMax = {1, 0.5},
                                      .pivot = {1, 0.5},
                                      .components = J::array({image(PANEL, 36)}),
                                      .children = J::array({
                                          ui("name_header", {.pos = {0, -40}, .size = {-60, 100}, .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5, 1},
                                                             .components = J::array({textComp({.size = 64, .bold = true, .value = "choose a name"})})}),
                                          field, select, error})});
    return screen("UI_choose_character_name", J::array({panel, backButton("button_name_back")}), false);
}

J canvas(const J& children) {
    return obj(CANVAS, {.components = J::array({comp("Canvas", {{"referenceResolution", {1920, 1080}},
                                                                {"matchWidthOrHeight", 0.5},
                                                                {"minShown", {1350, 960}}})}),
                        .children = children});
}

// ---------------------------------------------------------------- the set

J mesh(const std::string& name, const P& pos, const P& scale, const std::string& material,
       const std::string& shape = "box", std::optional<P> rotation = std::nullopt) {
    // An empty scale is left out of the file, which wheel() uses for its parts; street and house
    // parts give a box its full dimensions instead. Meshes made here are marked static, so this is
    // not the helper for a part that is to move.
    return obj(name, {.pos = pos,
                      .rotation = rotation,
                      .scale = scale.empty() ? std::nullopt : std::optional<P>(scale),
                      .components = J::array({comp("MeshRenderer", {{"mesh", shape}, {"material", material}, {"isStatic", true}})})});
}

// Materials of the set beside those it shares with the city.
const std::vector<std::pair<const char*, const char*>> kOwnMaterials = {
    {"menu_pavement", "#a9a59bff"}, {"menu_kerb", "#d0ccc2ff"},  {"menu_marking", "#eeeeeaff"},
    {"menu_window", "#2b3a4cff"},   {"menu_lamp_post", "#30343aff"}, {"menu_lamp", "#fff1c2ff"},
    {"menu_roof", "#5b4a44ff"},      {"menu_door", "#6e4a32ff"},  {"menu_tree", "#4f8a45ff"},
    {"menu_trunk", "#6b4b33ff"},
};
// Names of the city's materials to copy, so the set follows a change of their colour in the core
// fragment. A name the core does not define is passed over without an error.
const std::set<std::string> kSharedMaterials = {"ground", "asphalt", "building_sand", "building_brick", "building_white",
                                                "building_blue", "car_body", "car_glass", "tyre", "wheel_set_1"};

// Gathers definitions from the core fragment's Materials object first, in the core's order, and
// then adds the set's own. Each component of that object must carry fields.materialName as a
// string, since a const lookup needs the key to exist.
J materials(const J& core) {
    J defs = J::array();
    for (const J& o : core["objects"]) {
        if (o["name"] != "Materials") continue;
        for (const J& c : o["components"]) {
            if (kSharedMaterials.count(c["fields"]["materialName"].get<std::string>())) defs.push_back(c);
        }
    }
    for (const auto& [name, color] : kOwnMaterials) defs.push_back(comp("MaterialDefinition", {{"materialName", name}, {"color", color}}));
    return obj("MenuMaterials", {.components = defs});
}

// The corner: the street runs along x in front of the pavement the pair stand on, the crossing
// street along z on the right, the houses face the street from behind the pavement. The
// cameras stand on the street side looking along +z. Ground level is y = 0; the pavement's top
// is 0.15.
J street() {
    // The slabs meet without gaps: the road ends at z = -0.5 where kerb and pavement begin, and
    // the side street fills x = 5 to 13 between the two pavements. Flat surfaces lie at slightly
    // different heights, road top 0.010 and side street 0.011, because coplanar faces would
    // flicker.
    J c = J::array({
        mesh("menu_ground", {0, -0.5, 0}, {200, 1, 200}, "ground"),
        mesh("menu_road", {0, 0.005, -4.5}, {90, 0.01, 8}, "asphalt"),
        mesh("menu_crossing_road", {9, 0.006, 13.75}, {8, 0.01, 28.5}, "asphalt"),
        mesh("menu_pavement_front", {-16, 0.075, 2.5}, {42, 0.15, 6}, "menu_pavement"),
        mesh("menu_pavement_corner", {20, 0.075, 2.5}, {14, 0.15, 6}, "menu_pavement"),
        mesh("menu_kerb_front", {-16, 0.08, -0.45}, {42, 0.16, 0.1}, "menu_kerb"),
        mesh("menu_kerb_corner", {20, 0.08, -0.45}, {14, 0.16, 0.1}, "menu_kerb"),
        mesh("menu_kerb_left", {4.95, 0.08, 2.5}, {0.1, 0.16, 6}, "menu_kerb"),
        mesh("menu_kerb_right", {13.05, 0.08, 2.5}, {0.1, 0.16, 6}, "menu_kerb"),
    });
    // The centre line, in dashes, and the zebra across the side street.
    for (int i = 0; i < 16; ++i)
        c.push_back(mesh("menu_line_" + std::to_string(i), {-40 + 5.0 * i, 0.012, -4.5}, {2.4, 0.01, 0.15}, "menu_marking"));
    // Six stripes 0.6 wide, centred from x = 6.2 to 11.7, cover 5.9 to 12.0 of the side street's 5
    // to 13. At 0.013 they lie a little above its asphalt, as the centre line's dashes at 0.012 do
    // above the road.
    for (int i = 0; i < 6; ++i)
        c.push_back(mesh("menu_zebra_" + std::to_string(i), {6.2 + 1.1 * i, 0.013, 1.6}, {0.6, 0.01, 2.4}, "menu_marking"));
    return obj("MenuStreet", {.children = c});
}

// The origin is the middle of the house's base and the front faces -z, towards the street. Parts
// are placed relative to it, so changing at moves the whole house. Size is the width, height and
// depth of the walls; the roof comes on top.
J house(const std::string& name, const P& at, const P& size, const std::string& wall, int floors, int bays) {
    const double w = size[0], h = size[1], d = size[2];
    // A box is placed by its centre, so the walls are raised by half their height. The roof sticks
    // out 0.2 on each side, and door and windows, 0.06 thick and centred 0.03 before the wall,
    // touch it with their backs.
    J c = J::array({mesh(name + "_walls", {0, h / 2, 0}, {w, h, d}, wall),
                    mesh(name + "_roof", {0, h + 0.15, 0}, {w + 0.4, 0.3, d + 0.4}, "menu_roof"),
                    mesh(name + "_door", {0, 1.1, -d / 2 - 0.03}, {1.3, 2.2, 0.06}, "menu_door")});
    // One unit of the height is kept off the floors. For the sand house, 9.5 high with 3 floors, a
    // floor is 2.83, so window centres come at about y = 2.6, 5.4 and 8.2.
    const double floorH = (h - 1) / floors;
    for (int f = 0; f < floors; ++f) {
        for (int b = 0; b < bays; ++b) {
            // Bay centres divide the width evenly: the brick house, 8 wide with 3 bays, gets
            // -2.67, 0 and 2.67, and the middle one is dropped on the ground floor only.
            const double x = -w / 2 + w * (b + 0.5) / bays;
            const double y = 1.0 + floorH * (f + 0.55);
            if (f == 0 && std::abs(x) < 1) continue;  // the door
            c.push_back(mesh(name + "_window_" + std::to_string(f) + "_" + std::to_string(b), {x, y, -d / 2 - 0.03},
                             {1.1, 1.3, 0.06}, "menu_window"));
        }
    }
    return obj(name, {.pos = at, .children = c});
}

// The arm points to -z, so a lamp at z = 0.2 on the pavement holds its head at -0.8, just over the
// road, whose edge is at -0.5.
J lamp(const std::string& name, const P& at) {
    return obj(name, {.pos = at,
                      .children = J::array({mesh(name + "_post", {0, 2.2, 0}, {0.14, 4.4, 0.14}, "menu_lamp_post"),
                                            mesh(name + "_arm", {0, 4.35, -0.5}, {0.1, 0.1, 1.1}, "menu_lamp_post"),
                                            mesh(name + "_head", {0, 4.22, -1.0}, {0.5, 0.18, 0.3}, "menu_lamp")})});
}

J tree(const std::string& name, const P& at) {
    return obj(name, {.pos = at,
                      .children = J::array({mesh(name + "_trunk", {0, 1.1, 0}, {0.3, 2.2, 0.3}, "menu_trunk"),
                                            mesh(name + "_crown", {0, 3.0, 0}, {2.2, 2.0, 2.2}, "menu_tree")})});
}

// Direct children of the car to copy; car() leaves out any other child and adds wheels of its own.
// The names must match those in the car fragment letter for letter.
const std::set<std::string> kVisualParts = {"Body", "car_bonnet", "car_baggage", "car_FL_door", "car_FR_door", "car_BL_door", "car_BR_door"};

J wheel(const std::string& corner, const P& at) {
    J parts = J::array({mesh("tyre", {0, 0, 0}, {}, "tyre", "car_tyre"), mesh("rim", {0, 0, 0}, {}, "wheel_set_1", "car_rim_1"),
                        mesh("hubcap", {0, 0, 0}, {}, "car_chrome", "car_hubcap")});
    std::optional<P> rotation;
    // The last letter tells the side: FL and BL are turned by 180 degrees, while FR and BR write
    // no rotation. The corner must not be empty.
    if (corner.back() == 'L') rotation = P{0, 180, 0};  // left wheels face outwards
    return obj("menu_wheel_" + corner, {.pos = at, .rotation = rotation, .children = parts});
}

/// The game car's visual parts on its four steel wheels, parked at the kerb.
J car(const J& carFragment) {
    J parts = J::array();
    for (const J& o : carFragment["objects"]) {
        // Children are checked for first, because a const lookup needs the key to exist. Parts are
        // copied whole, with all that hangs below them, so the parked car follows the fragment.
        if (o["name"] != gen::city::kPlayerCar || !o.contains("children")) continue;
        for (const J& part : o["children"])
            if (kVisualParts.count(part["name"].get<std::string>())) parts.push_back(part);
    }
    for (const auto& [corner, at] : std::vector<std::pair<std::string, P>>{
             {"FL", {-0.75, -0.18, 1.35}}, {"FR", {0.75, -0.18, 1.35}}, {"BL", {-0.75, -0.18, -1.35}}, {"BR", {0.75, -0.18, -1.35}}})
        parts.push_back(wheel(corner, at));
    // The car's origin rides 0.51 above the road it stands on.
    return obj("menu_car", {.pos = P{-6.2, 0.51, -2.2}, .rotation = P{0, 96, 0}, .children = parts});
}

// Written inactive, so neither figure shows when the scene loads. Animator and mesh sit on the
// same object, which is why controller() gives one path for both the MainCharacter_ and the
// Animator_ field.
J character(const std::string& name, const std::string& body, const P& at, double yaw) {
    return obj(name, {.pos = at,
                      .rotation = P{0, yaw, 0},
                      .components = J::array({comp("Animator", {{"controller", "menu"}}), comp("SkinnedMeshRenderer", {{"body", body}})}),
                      .active = false});
}

J point(const std::string& name, const P& pos, const P& rot) { return obj(name, {.pos = pos, .rotation = rot}); }

// Puts the scenery under one root, whose name begins the figures' paths in controller(). The house
// fronts lie at z = 6 to 7, behind the pavement's back edge at 5.5, and the walls leave x = 5 to
// 13 open for the side street.
J set(const J& carFragment) {
    return obj("MenuSet", {.children = J::array({
                               street(),
                               house("menu_house_sand", {-9, 0.15, 9}, {9, 9.5, 6}, "building_sand", 3, 4),
                               house("menu_house_brick", {1, 0.15, 10}, {8, 7, 6}, "building_brick", 2, 3),
                               house("menu_house_blue", {18.5, 0.15, 9}, {10, 12, 6}, "building_blue", 4, 4),
                               house("menu_house_white", {-22, 0.15, 9.5}, {12, 8, 6}, "building_white", 3, 5),
                               lamp("menu_lamp_1", {-10.5, 0.15, 0.2}),
                               lamp("menu_lamp_2", {4.3, 0.15, 0.2}),
                               tree("menu_tree_1", {-4.2, 0.15, 4.6}),
                               tree("menu_tree_2", {-16, 0.15, 4.2}),
                               car(carFragment),
                               obj("menu_sun", {.rotation = P{48, 28, 0},
                                                .components = J::array({comp("Light", {{"color", {1, 0.95, 0.86, 1}}, {"intensity", 1.15}, {"directional", true}, {"shadows", true}})})}),
                           })});
}

// ---------------------------------------------------------------- texts

// Short tips about this game, two lines each (labels break only where told).
const char* const kRuAdvices[] = {
    "Монеты лежат прямо на улицах:\nпроедь или пройди по ним.",
    "В городе спрятаны 20 секретных пакетов.\nНайди все, и откроется нитро.",
    "Гараж (G) открывается, когда ты пешком:\nтам улучшают мотор и тюнингуют машину.",
    "Купленные дома приносят деньги\nза каждую минуту игры.",
    "Потерял машину? Нажми T,\nи она окажется рядом.",
    "F у водительской двери: сесть в машину.\nЕщё раз F: выйти.",
    "Shift включает спорт-режим:\nмотор тянет сильнее.",
    "Некоторые диски и спойлеры\nсначала нужно найти в городе.",
    "Прохожие здороваются и болтают.\nНе гоняй по тротуарам!",
    "Кнопка C в машине\nменяет вид камеры.",
    "Тяни мышью, чтобы осмотреться:\nкамера сама вернётся за спину.",
    "Золотые детали нужны\nдля улучшения мотора.",
    "F1 покажет все клавиши\nи кнопки геймпада.",
};
// The same 13 tips in the same order as the Russian list; keep the two in step when adding one, so
// that an index means the same tip in both.
const char* const kEnAdvices[] = {
    "Coins lie right in the streets:\ndrive or walk over them.",
    "Twenty secret packs hide in the city.\nFind them all to unlock nitro.",
    "Open the garage on foot (G) to upgrade\nthe engine and tune the car.",
    "Houses you buy pay you money\nfor every minute you play.",
    "Lost your car? Press T\nand it comes back near you.",
    "F at the driver's door gets you in,\nF again gets you out.",
    "Shift is the sport mode:\nthe engine pulls harder.",
    "Some wheels and spoilers\nmust be found in the city first.",
    "Pedestrians greet you and chat.\nKeep off the pavements!",
    "Press C in the car\nto change the camera view.",
    "Drag the mouse to look around;\nthe camera swings back behind you.",
    "Gold parts pay\nfor engine upgrades.",
    "F1 shows every key\nand gamepad button.",
};

J strings(const char* const* items, size_t n) {
    J out = J::array();
    for (size_t i = 0; i < n; ++i) out.push_back(items[i]);
    return out;
}

// ---------------------------------------------------------------- the menu's controller

J camera() {
    // The same pose as camera_default_point0, so the camera already stands at one end of the idle
    // drift when the scene loads.
    return obj("Main Camera", {.pos = P{-8, 1.8, -10},
                               .rotation = P{3, 22, 0},
                               .components = J::array({comp("Camera", {{"fieldOfView", 55}, {"farClipPlane", 400}})}),
                               .tag = "MainCamera"});
}

J controller() {
    const std::string m = MAIN, ch = CHOOSE, n = NAME;
    // Fields that name objects hold slash-separated paths from a root object of the scene. They
    // repeat names given in the builders above, so renaming or moving an object there means
    // changing its path here as well.
    J f = {
        {"Main_camera", "Main Camera"},
        {"MainCharacter_man", "MenuSet/menu_man"},
        {"MainCharacter_woman", "MenuSet/menu_woman"},
        {"Animator_man", "MenuSet/menu_man"},
        {"Animator_woman", "MenuSet/menu_woman"},
        {"camera_default_point0", "MenuPoints/camera_default_point0"},
        {"camera_default_point1", "MenuPoints/camera_default_point1"},
        {"camera_choosemenu_point", "MenuPoints/camera_choosemenu_point"},
        {"camera_man_point", "MenuPoints/camera_man_point"},
        {"camera_woman_point", "MenuPoints/camera_woman_point"},
        {"UI_main_start", m},
        {"UI_choose_character", ch},
        {"UI_choose_character_name", n},
        {"input_error_text", n + "/name_panel/input_error_text"},
        {"name_field", n + "/name_panel/name_field"},
        {"text_game_name", m + "/title_plate/text_game_name"},
        {"text_button_continue", m + "/right_panel_main/button_continue/text_button_continue"},
        {"text_button_newgame", m + "/right_panel_main/button_newgame/text_button_newgame"},
        {"text_button_othergames", m + "/right_panel_main/button_othergames/text_button_othergames"},
        {"text_advice", m + "/right_panel_advice/text_advice"},
        {"text_choose_character", ch + "/choose_title_plate/text_choose_character"},
        {"text_error_name", n + "/name_panel/input_error_text"},
        {"text_header_choose_name", n + "/name_panel/name_header"},
        {"text_button_name_select", n + "/name_panel/button_name_select/text_button_name_select"},
        {"ru_advices", strings(kRuAdvices, std::size(kRuAdvices))},
        {"en_advices", strings(kEnAdvices, std::size(kEnAdvices))},
        {"click_sound", "click"},
    };
    return obj(kMenu, {.components = J::array({comp("AudioSource", {{"clip", "click"}, {"volume", 0.8}}), comp(kMenu, f),
                                               comp("UI_ratio_size_startmenu", {{"right_panel_main", m + "/right_panel_main"},
                                                                                {"right_panel_advice", m + "/right_panel_advice"}})})});
}

// Each close view stands 0.9 to the right of its figure: the man is at x = -1.1 with the camera at
// -0.2, the woman at 1.1 with it at 2.0. Both look along +z from 2.9 away, so moving a figure
// means moving its point.
J points() {
    // The idle camera drifts between a view from the left and one from the right, both of the
    // car at the kerb with the houses behind; the choice looks at the pair on the pavement and
    // closes in so the picked one stands left of the name panel.
    return obj("MenuPoints", {.children = J::array({
                                  // Angles stay below 360 and above 0 on both, so the drift never turns the long way.
                                  point("camera_default_point0", {-8, 1.8, -10}, {3, 22, 0}),
                                  point("camera_default_point1", {-2, 2.8, -12.5}, {8, 4, 0}),
                                  point("camera_choosemenu_point", {0, 1.45, -3.0}, {6, 0, 0}),
                                  point("camera_man_point", {-0.2, 1.35, -1.4}, {6, 0, 0}),
                                  point("camera_woman_point", {2.0, 1.35, -1.4}, {6, 0, 0}),
                              })});
}

J startMenu(const J& carFragment, const J& core) {
    // The figures are added to this root below: they must hang under MenuSet, since the controller
    // looks for MenuSet/menu_man and MenuSet/menu_woman.
    J s = set(carFragment);
    // They face the street, where the cameras are.
    s["children"].push_back(character("menu_man", "man", {-1.1, 0.15, 1.5}, 180));
    s["children"].push_back(character("menu_woman", "woman", {1.1, 0.15, 1.5}, 180));
    return {{"scene", "start_menu"},
            {"objects", J::array({materials(core), s, points(), camera(), controller(),
                                  canvas(J::array({mainScreen(), chooseScreen(), nameScreen()}))})}};
}

// ---------------------------------------------------------------- splash

J splash() {
    const std::string root = "Splash";
    const J logo = ui("logo", {.pos = {0, 60}, .size = {1400, 420}, .children = J::array({
        ui("logo_title", {.pos = {0, 60}, .size = {1400, 200}, .components = J::array({textComp({.size = 140, .bold = true, .value = "TORVIK SIMULATOR"})})}),
        ui("logo_subtitle", {.pos = {0, -60}, .size = {1400, 80}, .components = J::array({textComp({.size = 56, .color = SOFT_TEXT, .value = "Симулятор Торвика"})})}),
        ui("logo_road", {.pos = {0, -150}, .size = {1100, 12}, .components = J::array({image(ACCENT, 6)})}),
        ui("logo_car", {.pos = {-520, -112}, .size = {96, 96}, .components = J::array({image(WHITE, 0, "car")})}),
    })});
    const J loading = ui("text_load", {.pos = {0, 90}, .size = {900, 70}, .anchorMin = {0.5, 0}, .anchorMax = {0.5, 0},
                                      .components = J::array({textComp({.size = 40, .color = SOFT_TEXT, .value = "Загрузка… / Loading…"})}),
                                      .active = false});
    const std::string a = root + "/SplashCanvas/logo";
    // The calls for the end of the animation, in order: LoadScene_event with argument 1, then
    // DeleteObject_event. Both go to LogotipLoad on the root, so that component must stay there.
    const J events = J::array({{{"target", root}, {"component", "LogotipLoad"}, {"op", "LoadScene_event"}, {"arg", 1}},
                               {{"target", root}, {"component", "LogotipLoad"}, {"op", "DeleteObject_event"}}});
    const J canvasObj = obj("SplashCanvas", {.components = J::array({comp("Canvas", {{"referenceResolution", {1920, 1080}},
                                                                                     {"matchWidthOrHeight", 0.5},
                                                                                     {"minShown", {1350, 960}}})}),
                                             .children = J::array({ui("splash_bg", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .components = J::array({image("#10141cff")})}), logo, loading})});
    // The car icon starts at x = -520 and a carTravel of 1040 takes it to 520, so its centre stays
    // over the road bar, which reaches from -550 to 550. Changing the bar's width or the start
    // needs a new travel.
    const J splashObj = obj(root, {.components = J::array({comp("LogotipLoad", {{"text_load", root + "/SplashCanvas/text_load"}}),
                                                          comp("Logo_animation", {{"title", a + "/logo_title"},
                                                                                  {"subtitle", a + "/logo_subtitle"},
                                                                                  {"road", a + "/logo_road"},
                                                                                  {"car", a + "/logo_car"},
                                                                                  {"carTravel", 1040},
                                                                                  {"length", 3.2},
                                                                                  {"onEnd", events}})}),
                                   .children = J::array({canvasObj})});
    // The background is the backdrop's #10141c as fractions: 16, 20 and 28 of 255 give 0.063,
    // 0.078 and 0.11. Keep them equal, so that no other colour shows where the canvas is not
    // drawn.
    const J cam = obj("Main Camera", {.components = J::array({comp("Camera", {{"backgroundColor", {0.063, 0.078, 0.11, 1}}})}), .tag = "MainCamera"});
    return {{"scene", "splash"}, {"objects", J::array({cam, splashObj})}};
}

// ---------------------------------------------------------------- the city's adapter

J screenShape() {
    // The keys do not always resemble the panels they point to: Panel_DOWN_mainpanel_garage leads
    // to ui_tuningpanel. The HUD's path starts with the shared constant, while the garage paths
    // are written out and have to follow the garage canvas by hand.
    const J f = {{"Panel_upgrade_elements", "GarageCanvas/ui_upgradepanel"},
                 {"Panel_left_feature", "GarageCanvas/ui_leftfeaturepanel"},
                 {"Panel_buttons_group", "GarageCanvas/ui_mainpanel"},
                 {"Panel_DOWN_mainpanel_garage", "GarageCanvas/ui_tuningpanel"},
                 {"int_shop_panel", "GarageCanvas/ui_shoppanel"},
                 {"int_setting_panel", "GarageCanvas/ui_settingpanel"},
                 {"Panel_right_control", std::string(gen::city::kHud) + "/Panel_drive/Panel_right_control"}};
    return {{"scene", "screen_shape"}, {"objects", J::array({obj("UI_ratio_size", {.components = J::array({comp("UI_ratio_size", f)})})})}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: menugen SCHEMA.json OUT_DIR CAR.json CORE.json   (tools/regen runs it)\n";
        return 2;
    }
    gen::Schema schema;
    std::string error;
    if (!schema.load(argv[1], error)) {
        std::cerr << "menugen: " << error << "\n";
        return 1;
    }
    const std::filesystem::path out = argv[2];
    J carFragment, core;
    // Both inputs are read before the folders are made, so one that cannot be read leaves OUT_DIR
    // as it was.
    if (!gen::readScene(argv[3], carFragment) || !gen::readScene(argv[4], core)) return 1;
    std::filesystem::create_directories(out / "menu");
    std::filesystem::create_directories(out / "city");
    // The && stops at the first failure: files after it are not tried, while those already written
    // stay.
    const bool ok = gen::writeScene(out / "menu/start_menu.json", startMenu(carFragment, core), schema) &&
                    gen::writeScene(out / "menu/splash.json", splash(), schema) &&
                    gen::writeScene(out / "city/screen_shape.json", screenShape(), schema);
    return ok ? 0 : 1;
}
