#pragma once
// The prompt display. Other components raise a prompt by setting its number and both flags.
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class UIGame_promt : public Component {
public:
    /// Which prompt to show, 0..9.
    static inline int prompt_nomber = 0;
    /// Show the prompt of prompt_nomber.
    static inline bool prompt_active = false;
    /// Close (or replace) the prompt on screen now.
    static inline bool prompt_stopactive = false;
    /// Close the prompt after a delay.
    static inline bool close_window_promt = false;

    /// Raises prompt n: the number with the show and replace flags.
    static void raise(int n) {
        prompt_nomber = n;
        prompt_active = true;
        prompt_stopactive = true;
    }

    static void resetShared();
    static void describe(ComponentSchema<UIGame_promt>& s);
};

}  // namespace tv
