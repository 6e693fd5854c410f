/*
 * Turns a fixed bilingual table of actions into rows of key and gamepad names, then lays those
 * rows out in two columns over a dimmed screen. sections() looks each action up in the bindings it
 * is given and does no drawing; paint() calls it afresh with the stored bindings every time the
 * open sheet is drawn, so new bindings or a language change show at the next paint. The walking
 * and menu rows gather four directions into one cell, and the look row has fixed text.
 */
#include "platform/window/controls_sheet.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/key_names.h"
#include "platform/ui/ui_painter.h"
#include "platform/window/window_texts.h"

namespace tv {

namespace {

struct RowDef {
    const char* en;
    const char* ru;
    const char* gameKey;  // kWalk, kMenu: the four ways of walking or of the menus
};

// sections() compares these markers by address, not by text, so a table row has to use the
// constant itself; an equal literal written in its place need not match.
constexpr const char* kWalk = "";
constexpr const char* kMenu = "*";
constexpr const char* kLook = "~";  // the mouse and the right stick, not bindings

struct SectionDef {
    const char* en;
    const char* ru;
    std::vector<RowDef> rows;
};

// Built on the first call and kept, so the reference stays valid. The order of the sections
// matters: paint() sends even indices to the left column and odd ones to the right.
const std::vector<SectionDef>& sheetDefs() {
    static const std::vector<SectionDef> defs = {
        {"On foot", "Пешком",
         {{"Walk", "Идти", kWalk},
          {"Jump", "Прыжок", "Jump"},
          {"Get in", "Сесть в машину", "GetIn"},
          {"Boot, bonnet, doors", "Багажник, капот, двери", "Open"},
          {"Garage", "Гараж", "Garage"},
          {"Find the car", "Найти машину", "FindCar"},
          {"Houses: accept, buy", "Дома: принять, купить", "Deal"}}},
        {"Driving", "За рулём",
         {{"Throttle", "Газ", "Throttle"},
          {"Brake, reverse", "Тормоз, задний ход", "Brake"},
          {"Steer left", "Руль влево", "SteerLeft"},
          {"Steer right", "Руль вправо", "SteerRight"},
          {"Hand brake", "Ручной тормоз", "HandBrake"},
          {"Sport mode", "Спорт-режим", "Shift"},
          {"Horn", "Сигнал", "Horn"},
          {"Camera view", "Вид камеры", "Camera"},
          {"Nitro", "Нитро", "Nitro"},
          {"Get out", "Выйти из машины", "GetOut"}}},
        {"Game", "Игра",
         {{"Pause menu", "Меню паузы", "Escape"},
          {"This sheet", "Этот лист", "F1"},
          {"Frame time", "Время кадра", "F3"},
          {"Fullscreen", "Полный экран", "F11"},
          {"Screenshot", "Снимок экрана", "F12"},
          {"Look around", "Осмотреться", kLook}}},
        {"Garage screens", "Экраны гаража",
         {{"Choose a button", "Выбрать кнопку", kMenu},
          {"Press it", "Нажать её", "MenuPress"},
          {"Back", "Назад", "MenuBack"}}},
    };
    return defs;
}

// Joins the names in their given order, leaving out empty ones and repeats: "Shift", "Shift", "E"
// gives "Shift / E", and no names give an empty string.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    std::vector<std::string> seen;
    for (const std::string& n : names) {
        // Left and Right Shift both read "Shift": name it once.
        if (n.empty() || std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
        seen.push_back(n);
        if (!out.empty()) out += " / ";
        out += n;
    }
    return out;
}

template <class F>
std::vector<std::string> mapped(const std::vector<std::string>& in, F f) {
    std::vector<std::string> out;
    for (const std::string& s : in) out.push_back(f(s));
    return out;
}

// Four ways (up, left, down, right) as groups of keys, one group per set: "WASD / ↑←↓→".
std::string fourWays(const std::vector<std::string>* ways[4], bool ru) {
    std::vector<std::string> groups;
    size_t n = 0;
    // Group i takes the i-th key of each way, so the longest list sets the number of groups. Two
    // keys per way, W and ↑, A and ←, S and ↓, D and →, give "WASD" and "↑←↓→"; a way with fewer
    // keys just adds nothing to the later groups.
    for (int w = 0; w < 4; ++w) n = std::max(n, ways[w]->size());
    for (size_t i = 0; i < n; ++i) {
        std::string g;
        for (int w = 0; w < 4; ++w) {
            if (i < ways[w]->size()) g += keyLabel((*ways[w])[i], ru);
        }
        groups.push_back(g);
    }
    // Letters before arrows, as players name them.
    const auto letters = [](const std::string& g) { return !g.empty() && static_cast<unsigned char>(g[0]) < 0x80; };
    // An arrow's UTF-8 form starts with a byte of 0x80 or more, which is how the test tells it
    // from an ASCII letter. The stable sort keeps the binding order among groups of the same kind.
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const std::string& a, const std::string& b) { return letters(a) && !letters(b); });
    return joined(groups);
}

// The walking axes, or the four menu keys; empty when neither.
ControlsSheet::Row waysRow(const InputBindings& b, const char* label, bool walk, bool ru) {
    ControlsSheet::Row r{label, "", ""};
    if (walk) {
        const auto h = b.axes.find("Horizontal");
        const auto v = b.axes.find("Vertical");
        // Both axes are needed for four ways; without one the row keeps its label and has empty
        // cells.
        if (h == b.axes.end() || v == b.axes.end()) return r;
        // Up, left, down, right, the order in which the usual keys read "WASD".
        const std::vector<std::string>* ways[4] = {&v->second.positive, &h->second.negative, &v->second.negative,
                                                   &h->second.positive};
        r.keys = fourWays(ways, ru);
        if (!v->second.controllerAxis.empty() || !h->second.controllerAxis.empty()) r.pad = ru ? "левый стик" : "left stick";
        return r;
    }
    // These arrays own the lists while fourWays() reads them through the pointers below.
    const std::vector<std::string> keys[4] = {b.keysOf("MenuUp"), b.keysOf("MenuLeft"), b.keysOf("MenuDown"),
                                              b.keysOf("MenuRight")};
    const std::vector<std::string>* ways[4] = {&keys[0], &keys[1], &keys[2], &keys[3]};
    r.keys = fourWays(ways, ru);
    // The up action alone decides whether the gamepad text shows.
    if (!b.buttonsOf("MenuUp").empty()) r.pad = ru ? "D-pad, стик" : "D-pad, stick";
    return r;
}

// A label in its cell, clear of the next one (the painter sets it smaller where it is too wide).
void cellLabel(const UiElement& e, uint64_t key, const std::string& text, int fontSize, bool bold, const Color& color,
               Vec2 lo, Vec2 hi, UiDrawList& out) {
    paintLabel(e, key, text, fontSize, bold, color, 0, lo, {hi.x - 20, hi.y}, out);
}

}  // namespace

std::vector<ControlsSheet::Section> ControlsSheet::sections(const InputBindings& b, bool ru) {
    std::vector<Section> out;
    for (const SectionDef& s : sheetDefs()) {
        Section sec{ru ? s.ru : s.en, {}};
        for (const RowDef& d : s.rows) {
            // The markers are sorted out before the lookup below, since they are not names of
            // actions.
            if (d.gameKey == kLook) {
                sec.rows.push_back({ru ? d.ru : d.en, ru ? "мышь: тянуть" : "mouse: drag", ru ? "правый стик" : "right stick"});
                continue;
            }
            if (d.gameKey == kWalk || d.gameKey == kMenu) {
                sec.rows.push_back(waysRow(b, ru ? d.ru : d.en, d.gameKey == kWalk, ru));
                continue;
            }
            // Names become labels before they are joined, so two different keys with the same
            // label count as a repeat and show once.
            Row r{ru ? d.ru : d.en, joined(mapped(b.keysOf(d.gameKey), [&](const std::string& k) { return keyLabel(k, ru); })),
                  joined(mapped(b.buttonsOf(d.gameKey), [&](const std::string& p) { return padLabel(p, ru); }))};
            sec.rows.push_back(std::move(r));
        }
        out.push_back(std::move(sec));
    }
    return out;
}

void ControlsSheet::paint(int width, int height, bool ru, UiDrawList& out) const {
    if (!open_) return;
    // Laid out on a 1080-high reference like the game's canvases.
    const float scale = static_cast<float>(height) / 1080.0f;
    UiElement e;
    e.toScreen = glm::scale(Mat4(1), Vec3(scale, scale, 1));
    // The width in reference units: a 1280 x 720 window has scale 2/3 and so is 1920 wide here.
    // The panel is then 1760 wide and starts at x = 80; on narrower windows it shrinks to leave 20
    // on each side.
    const float screenW = static_cast<float>(width) / scale;
    const float panelW = std::min(1760.0f, screenW - 40);
    const Vec2 lo((screenW - panelW) * 0.5f, 40), hi(lo.x + panelW, 1040);
    out.quads.push_back(rectQuad(e, Vec2(0), Vec2(screenW, 1080), {0.02f, 0.03f, 0.05f, 0.6f}));
    out.quads.push_back(rectQuad(e, lo, hi, {0.1f, 0.12f, 0.16f, 0.96f}, 28));
    const WindowTexts& t = windowTexts(ru);
    // Every label takes the next key. The 2 headings, 4 sections of 3 and 26 rows of 3 make 92
    // labels, offsets 100 to 191, which stays below the rating sheet's keys from 220; a longer
    // table must keep clear of those.
    uint64_t key = (1ull << 60) + 100;
    const Color white{1, 1, 1, 1}, dim{0.72f, 0.78f, 0.86f, 1}, gold{1, 0.82f, 0.35f, 1};
    paintLabel(e, key++, t.controlsTitle, 56, true, white, 1, {lo.x, hi.y - 100}, {hi.x, hi.y - 20}, out);
    paintLabel(e, key++, t.closeHint, 26, false, dim, 1, {lo.x, lo.y + 10}, {hi.x, lo.y + 60}, out);

    const std::vector<Section> secs = sections(bindings_, ru);
    // The 90 is three gaps of 30: left edge, between the columns, right edge. A 1760 panel gives
    // columns of 835.
    const float colW = (panelW - 90) / 2, rowH = 50;
    // Where the keyboard and the gamepad columns start, as shares of a column.
    constexpr float kKeysAt = 0.43f, kPadAt = 0.72f;
    // Rows run down from 920. Both columns now take 768 units (left: 8 lines, a gap of 18, 7
    // lines, at 50 a line) and end at 152, above the closing hint, whose box reaches up to 100.
    // One more row in a column still fits; two would run into the hint.
    const float top = hi.y - 120;
    float y[2] = {top, top};
    for (size_t i = 0; i < secs.size(); ++i) {
        // On foot and the game on the left, driving and the garage on the right.
        const int col = i % 2;
        const float x = lo.x + 30 + static_cast<float>(col) * (colW + 30);
        float& yy = y[col];
        // Only a section with another above it in its column gets the extra gap.
        if (yy < top) yy -= 18;
        paintLabel(e, key++, secs[i].title, 34, true, gold, 0, {x, yy - rowH}, {x + colW * 0.4f, yy}, out);
        paintLabel(e, key++, t.keyboard, 24, false, dim, 0, {x + kKeysAt * colW, yy - rowH}, {x + kPadAt * colW, yy}, out);
        paintLabel(e, key++, t.gamepad, 24, false, dim, 0, {x + kPadAt * colW, yy - rowH}, {x + colW, yy}, out);
        yy -= rowH;
        for (const Row& r : secs[i].rows) {
            out.quads.push_back(rectQuad(e, {x, yy - rowH + 4}, {x + colW, yy - 2}, {1, 1, 1, 0.05f}, 8));
            cellLabel(e, key++, r.label, 26, false, white, {x + 12, yy - rowH}, {x + kKeysAt * colW, yy}, out);
            cellLabel(e, key++, r.keys, 24, true, white, {x + kKeysAt * colW, yy - rowH}, {x + kPadAt * colW, yy}, out);
            cellLabel(e, key++, r.pad, 22, false, white, {x + kPadAt * colW, yy - rowH}, {x + colW, yy}, out);
            yy -= rowH;
        }
    }
}

}  // namespace tv
