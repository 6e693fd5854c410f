#pragma once
// F1 (or the pause menu's button): every control of the game with its keys and gamepad
// buttons, read from the bindings in use, in the game's language.
#include <string>
#include <vector>

#include "platform/input/input_bindings.h"
#include "platform/ui/ui_draw_list.h"

namespace tv {

class ControlsSheet {
public:
    struct Row {
        std::string label;
        std::string keys;  ///< Keyboard keys, as a player reads them ("W / ↑").
        std::string pad;   ///< Gamepad buttons and sticks ("RT").
    };
    struct Section {
        std::string title;
        std::vector<Row> rows;
    };

    bool open() const { return open_; }
    void setOpen(bool o) { open_ = o; }
    void setBindings(InputBindings b) { bindings_ = std::move(b); }

    /// What the sheet shows for these bindings.
    static std::vector<Section> sections(const InputBindings& b, bool russian);
    void paint(int width, int height, bool russian, UiDrawList& out) const;

private:
    InputBindings bindings_ = InputBindings::defaults();
    bool open_ = false;
};

}  // namespace tv
