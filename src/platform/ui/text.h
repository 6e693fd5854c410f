#pragma once
// A text label of the interface (UTF-8; the font has Cyrillic).
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

class Text : public Component {
public:
    std::string text;
    int fontSize = 24;  ///< Pixels at the reference resolution. [Limit: > 0]
    Color color{1, 1, 1, 1};
    int alignment = static_cast<int>(TextAlign::Center);
    bool bold = false;
    /// A rounded plate behind the label, so it reads over any background; clear for none.
    Color backing{0, 0, 0, 0};
    /// Long text breaks into lines at its spaces to fit the box's width (speech, hints).
    bool wrap = false;

    static void describe(ComponentSchema<Text>& s);
};

}  // namespace tv
