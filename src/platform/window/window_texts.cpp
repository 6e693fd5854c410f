/*
 * Hands out one of two text tables that live until the program ends, so a caller may keep the
 * reference.
 */
#include "platform/window/window_texts.h"

namespace tv {

const WindowTexts& windowTexts(bool russian) {
    // Values go by position, in the field order of WindowTexts.
    static const WindowTexts en{"Pause", "Resume", "Controls", "Quit", "Controls",
                                "F1 or Esc closes this sheet", "Keyboard", "Gamepad", "F1: controls and keys"};
    static const WindowTexts ru{"Пауза", "Продолжить", "Управление", "Выйти", "Управление",
                                "F1 или Esc закрывает этот лист", "Клавиатура", "Геймпад", "F1: управление и клавиши"};
    return russian ? ru : en;
}

}  // namespace tv
