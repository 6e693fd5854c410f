/*
 * Describes a text label's fields to the component schema, holding the font size above 0 and the
 * alignment to the TextAlign values 0..2.
 */
#include "platform/ui/text.h"

#include "platform/scene/component_schema.h"

namespace tv {

void Text::describe(ComponentSchema<Text>& s) {
    s.field("text", &Text::text)
        .field("fontSize", &Text::fontSize).above(0)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment).range(0, 2)
        .field("bold", &Text::bold)
        .field("backing", &Text::backing)
        .field("wrap", &Text::wrap);
}

TV_REGISTER_COMPONENT(Text)

}  // namespace tv
