#pragma once
// Remembers the window's size and mode in the player's settings file whenever the player
// changes them, so that the next run opens the window the same way.
#include "app/user_settings_writer.h"
#include "platform/window/window_options.h"

namespace tv {

class WindowStateSaver {
public:
    /// `opened` is the state the run asked for; reporting it back changes nothing on disk, so a
    /// one-off --window or --fullscreen is not remembered unless the player changes it.
    WindowStateSaver(UserSettingsWriter writer, const WindowState& opened);

    /// Hook for WindowOptions::onWindowStateChanged.
    void changed(const WindowState& state);

private:
    UserSettingsWriter writer_;
    WindowState last_;
    // After one refusal the file stays broken for this run; a drag-resize would repeat the
    // message for every step.
    bool gaveUp_ = false;
};

}  // namespace tv
