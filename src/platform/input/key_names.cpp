/*
 * Turns the SDL names used in the bindings into short labels, by table lookup and, for one side of
 * a stick, by taking the name apart. A name that no rule matches is returned unchanged, so "F3" is
 * its own label. The language flag changes only the Space label and the word for a stick.
 */
#include "platform/input/key_names.h"

#include <utility>

namespace tv {

std::string keyLabel(const std::string& sdl, bool ru) {
    static const std::pair<const char*, const char*> arrows[] = {
        {"Up", "↑"}, {"Down", "↓"}, {"Left", "←"}, {"Right", "→"}, {"Return", "Enter"}, {"Escape", "Esc"},
        {"Left Shift", "Shift"}, {"Right Shift", "Shift"}, {"Left Ctrl", "Ctrl"}, {"Right Ctrl", "Ctrl"}};
    for (const auto& [from, to] : arrows) {
        if (sdl == from) return to;
    }
    if (sdl == "Space") return ru ? "Пробел" : "Space";
    return sdl;
}

std::string padLabel(const std::string& n, bool ru) {
    static const std::pair<const char*, const char*> names[] = {
        {"a", "A"},          {"b", "B"},           {"x", "X"},           {"y", "Y"},         {"back", "Back"},
        {"start", "Start"},  {"guide", "Guide"},   {"leftshoulder", "LB"}, {"rightshoulder", "RB"},
        {"lefttrigger", "LT"}, {"righttrigger", "RT"}, {"leftstick", "L3"}, {"rightstick", "R3"}};
    for (const auto& [from, to] : names) {
        if (n == from) return to;
    }
    static const std::pair<const char*, const char*> sides[] = {{"up", "↑"}, {"down", "↓"}, {"left", "←"}, {"right", "→"}};
    // "dpup" leaves "up" after the prefix and becomes "D-pad ↑". Any other ending falls through to
    // the rules below.
    if (n.rfind("dp", 0) == 0) {
        for (const auto& [from, to] : sides) {
            if (n.substr(2) == from) return std::string("D-pad ") + to;
        }
    }
    // One side of a stick: "leftx-", "righty+".
    if (n.size() > 2 && (n.back() == '-' || n.back() == '+') && (n.rfind("left", 0) == 0 || n.rfind("right", 0) == 0)) {
        const bool left = n.rfind("left", 0) == 0;
        // The axis letter stands just before the sign. "righty-" gives 'y' and minus, hence "R
        // stick ↑", because SDL's vertical stick axes read up as negative.
        const char axis = n[n.size() - 2];
        const bool minus = n.back() == '-';
        const char* arrow = axis == 'x' ? (minus ? "←" : "→") : (minus ? "↑" : "↓");
        return std::string(left ? "" : "R ") + (ru ? "стик " : "stick ") + arrow;
    }
    return n;
}

}  // namespace tv
