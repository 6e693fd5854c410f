#pragma once
// The SDL window, its GL context and the paced frame loop around Engine::frame.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "platform/window/ad_overlay.h"
#include "platform/window/controls_sheet.h"
#include "platform/window/review_sheet_overlay.h"
#include "platform/window/frame_time_overlay.h"
#include "platform/device/player_notice.h"
#include "platform/window/pause_menu.h"
#include "platform/window/window_options.h"
#include "platform/ui/ui_focus.h"
#include "platform/window/window_service.h"

namespace tv {

class Engine;
class RenderSystem;
class SdlInputBackend;
class UiPointer;

class WindowLoop : public WindowService {
public:
    WindowLoop(Engine& engine, WindowOptions options);
    ~WindowLoop() override;
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    int run();
    bool requestScreenshot(const std::filesystem::path& file) override;
    bool controlsSheetOpened() const override { return sheetSeen_; }

private:
    int open();
    void close();
    void pollEvents();
    void handleWindowKeys();
    void setPaused(bool paused);
    void showSheet(bool show);
    bool russian() const;
    void toggleFullscreen();
    void updateSize();
    void frameStart();
    void drawOverlays();
    /// The pause menu, an advertisement or the rating sheet holds the screen.
    bool modalOpen() const { return pause_.open() || ads_.open() || review_.open(); }
    /// The advertisement, else the rating sheet, when one is open.
    ModalOverlay* openOverlay() {
        if (ads_.open()) return &ads_;
        return review_.open() ? &review_ : nullptr;
    }
    bool takeScreenshot(const std::filesystem::path& file);
    std::filesystem::path defaultScreenshotFile() const;
    void pace(uint64_t frameStartTicks);

    Engine& engine_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool sdlStarted_ = false;
    RenderSystem* render_ = nullptr;
    std::unique_ptr<SdlInputBackend> input_;
    std::unique_ptr<UiPointer> pointer_;
    UiFocus focus_;
    PauseMenu pause_;
    ControlsSheet sheet_;
    bool sheetSeen_ = false;      // the player found the controls
    bool sheetOverMenu_ = false;  // the sheet was opened from the pause menu and goes back to it
    bool keysAfterMenu_ = false;  // the key that resumed is still held
    FrameTimeOverlay overlay_;
    PlayerNotice notice_;
    AdOverlay ads_;
    ReviewSheetOverlay review_;
    WindowState state_;
    int drawWidth_ = 1280, drawHeight_ = 720;
    float pixelRatio_ = 1;
    bool running_ = true;
    bool textInputOn_ = false;
    float savedTimeScale_ = 1;
    double elapsed_ = 0;
    bool scheduledShotDone_ = false;
    bool scheduledShotFailed_ = false;
    std::optional<std::filesystem::path> pendingShot_;
};

}  // namespace tv
