/*
 * Compares a reported window state with the last one, writes a difference as a settings patch
 * through the writer, and stops for good once a merge is refused.
 */
#include "app/window_state_saver.h"

namespace tv {

WindowStateSaver::WindowStateSaver(UserSettingsWriter writer, const WindowState& opened)
    : writer_(std::move(writer)), last_(opened) {}

void WindowStateSaver::changed(const WindowState& state) {
    if (gaveUp_ || (state.width == last_.width && state.height == last_.height && state.fullscreen == last_.fullscreen))
        return;
    last_ = state;
    const nlohmann::json patch = {
        {"window", {{"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}}}};
    gaveUp_ = !writer_.merge(patch);
}

}  // namespace tv
