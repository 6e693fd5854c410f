#pragma once
// Paints the player's notice (a link that would not open) near the bottom of the window, over
// everything but the pause menu's shade.
#include "platform/device/player_notice.h"
#include "platform/ui/ui_painter.h"

namespace tv {

void paintNotice(const PlayerNotice& notice, int width, int height, UiDrawList& out);

}  // namespace tv
