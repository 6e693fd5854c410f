#include "guidance/uigame_promt.h"

#include "platform/scene/component_schema.h"

namespace tv {

void UIGame_promt::resetShared() {
    prompt_nomber = 0;
    prompt_active = prompt_stopactive = close_window_promt = false;
}

void UIGame_promt::describe(ComponentSchema<UIGame_promt>& s) {
    s.shared("prompt_nomber", &prompt_nomber)
        .shared("prompt_active", &prompt_active)
        .shared("prompt_stopactive", &prompt_stopactive)
        .shared("close_window_promt", &close_window_promt);
}

TV_REGISTER_COMPONENT(UIGame_promt)

}  // namespace tv
