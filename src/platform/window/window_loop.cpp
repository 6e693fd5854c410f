#include "platform/window/window_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include "platform/audio/audio_listener.h"
#include "platform/ads/ad_services.h"
#include "platform/base/log.h"
#include "platform/device/review_service.h"
#include "platform/device/game_language.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input_backend.h"
#include "platform/loop/engine.h"
#include "platform/loop/quit_signals.h"
#include "platform/render/gl_context.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_pointer.h"
#include "platform/window/notice_overlay.h"
#include "platform/window/png_writer.h"
#include "platform/window/run_windowed.h"

namespace tv {

WindowLoop::WindowLoop(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {
    state_ = options_.window;
}

WindowState fitToDisplay(WindowState state, int usableWidth, int usableHeight) {
    // An unknown display (0) limits nothing.
    if (usableWidth > 0) state.width = std::min(state.width, usableWidth);
    if (usableHeight > 0) state.height = std::min(state.height, usableHeight);
    state.width = std::max(320, state.width);
    state.height = std::max(240, state.height);
    return state;
}

WindowLoop::~WindowLoop() { close(); }

int WindowLoop::open() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr,
                     "torvik: no display to open a window on (%s).\n"
                     "  Run without a window:        torvik --headless ...\n"
                     "  Or on a virtual display:     xvfb-run -a torvik ...\n",
                     SDL_GetError());
        return kWindowExitNoDisplay;
    }
    sdlStarted_ = true;
    // SDL falls back to an invisible driver when no display answers; that is no window either,
    // unless the user asked for it by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") && !(asked && *asked)) {
        std::fprintf(stderr,
                     "torvik: no display to open a window on (DISPLAY and WAYLAND_DISPLAY reach none).\n"
                     "  Run without a window:        torvik --headless ...\n"
                     "  Or on a virtual display:     xvfb-run -a torvik ...\n");
        return kWindowExitNoDisplay;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // A size remembered on a bigger screen (or a resize past this one) would open partly off
    // it, the HUD's corners cut off: the window opens inside the display's usable area.
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    state_ = fitToDisplay(state_, usable.w, usable.h);
    const int x = usable.w > 0 ? usable.x + std::max(0, (usable.w - state_.width) / 2) : SDL_WINDOWPOS_CENTERED;
    const int y = usable.h > 0 ? usable.y + std::max(0, (usable.h - state_.height) / 2) : SDL_WINDOWPOS_CENTERED;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (state_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), x, y, state_.width, state_.height, flags);
    if (!window_) {
        std::fprintf(stderr, "torvik: cannot open a window (%s); try --headless or xvfb-run -a torvik\n", SDL_GetError());
        return kWindowExitNoDisplay;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        std::fprintf(stderr, "torvik: OpenGL 3.3 core is not available (%s)\n", SDL_GetError());
        return kWindowExitFailure;
    }
    if (std::string error; !glContextSupported(&error)) {
        std::fprintf(stderr, "torvik: %s\n", error.c_str());
        return kWindowExitFailure;
    }
    if (SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0) != 0 && options_.vsync) {
        engine_.log().info("window: vsync is not available, pacing by timer");
    }
    render_ = engine_.system<RenderSystem>();
    if (!render_) {
        std::fprintf(stderr, "torvik: the engine was made without window systems (set EngineDef::window)\n");
        return kWindowExitFailure;
    }
    std::string error;
    if (!render_->attachContext(&error)) {
        std::fprintf(stderr, "torvik: the renderer cannot start: %s\n", error.c_str());
        return kWindowExitFailure;
    }
    InputBindings bindings = InputBindings::defaults();
    if (!options_.bindings.is_null() && !bindings.apply(options_.bindings, &error)) {
        engine_.log().error("settings: " + error + "; the default bindings stay");
    }
    sheet_.setBindings(bindings);
    input_ = std::make_unique<SdlInputBackend>(bindings);
    // The key badges of the on-screen controls name what is bound here.
    engine_.input().setBindings(&input_->bindings());
    for (const std::string& p : input_->problems()) engine_.log().warning("settings: " + p + "; it presses nothing");
    pointer_ = std::make_unique<UiPointer>();
    // The follow cameras ask it which touches the interface holds.
    engine_.provide<UiPointer>(pointer_.get());
    SDL_StopTextInput();
    updateSize();
    engine_.provide<WindowService>(this);
    engine_.provide<PlayerNotice>(&notice_);
    if (auto* ads = engine_.system<AdServices>()) ads->setPresenter(&ads_);
    if (auto* review = engine_.system<ReviewService>()) review->setSheet(&review_);
    return kWindowExitOk;
}

void WindowLoop::close() {
    if (auto* ads = engine_.system<AdServices>()) ads->setPresenter(nullptr);
    if (auto* review = engine_.system<ReviewService>()) review->setSheet(nullptr);
    if (window_) engine_.provide<WindowService>(nullptr);
    if (window_) engine_.provide<PlayerNotice>(nullptr);
    if (pointer_) engine_.provide<UiPointer>(nullptr);
    if (render_) {
        render_->detachContext();
        render_ = nullptr;
    }
    if (input_) engine_.input().setBindings(nullptr);
    input_.reset();
    if (gl_) SDL_GL_DeleteContext(gl_);
    gl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
}

void WindowLoop::updateSize() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    drawWidth_ = std::max(1, dw);
    drawHeight_ = std::max(1, dh);
    pixelRatio_ = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
    Screen::width = drawWidth_;
    Screen::height = drawHeight_;
    render_->setViewport(drawWidth_, drawHeight_);
    if (!state_.fullscreen) {
        state_.width = w;
        state_.height = h;
    }
}

void WindowLoop::toggleFullscreen() {
    const bool to = !state_.fullscreen;
    if (SDL_SetWindowFullscreen(window_, to ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine_.log().error(std::string("window: fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    state_.fullscreen = to;
    updateSize();
    if (options_.onWindowStateChanged) options_.onWindowStateChanged(state_);
}

void WindowLoop::setPaused(bool paused) {
    if (paused == pause_.open()) return;
    FrameClock& clock = engine_.clock();
    if (paused) {
        savedTimeScale_ = clock.timeScale;
        clock.timeScale = 0;
    } else {
        clock.timeScale = savedTimeScale_;
        keysAfterMenu_ = true;
    }
    pause_.setOpen(paused);
    AudioListener::setPaused(AudioPause::Menu, paused);
}

void WindowLoop::showSheet(bool show) {
    if (show == sheet_.open()) return;
    if (show) {
        sheetOverMenu_ = pause_.open();
        setPaused(true);
    } else if (!sheetOverMenu_) {
        setPaused(false);
    }
    sheet_.setOpen(show);
    if (show) sheetSeen_ = true;
}

void WindowLoop::handleWindowKeys() {
    // Read from Input, so the keyboard, a gamepad and a script press them alike.
    const Input& in = engine_.input();
    if (in.getKeyDown("F11")) toggleFullscreen();
    if (in.getKeyDown("F3")) overlay_.toggle();
    if (in.getKeyDown("F12")) requestScreenshot(defaultScreenshotFile());
    // An advertisement or the rating sheet takes the keys until it is closed.
    if (ModalOverlay* m = openOverlay()) {
        m->keys(in);
        // The key that closed it is still held: the game waits for it to come up.
        if (!modalOpen()) keysAfterMenu_ = true;
        return;
    }
    if (in.getKeyDown("F1")) {
        showSheet(!sheet_.open());
        return;
    }
    const bool esc = in.getKeyDown("Escape"), back = in.getKeyDown("MenuBack");
    if (pointer_->focusedField()) {
        // Esc leaves a text field first.
        if (esc) pointer_->focusedField()->setFocused(false);
        return;
    }
    if (sheet_.open()) {
        if (esc || back) showSheet(false);
        return;
    }
    if (pause_.open()) {
        if (esc) {
            setPaused(false);
            return;
        }
        const PauseMenu::Choice c = pause_.keys(in, drawWidth_, drawHeight_);
        if (c == PauseMenu::Choice::Resume) setPaused(false);
        if (c == PauseMenu::Choice::Controls) showSheet(true);
        if (c == PauseMenu::Choice::Quit) running_ = false;
        return;
    }
    // Esc goes back a screen (closes a dialog) where there is one to go back from; only then
    // does it open the pause menu.
    if (esc && !focus_.pressBack(pointer_->layout())) setPaused(true);
}

bool WindowLoop::russian() const {
    const Scene* s = engine_.scene();
    const auto* lang = s ? s->services().get<GameLanguage>() : nullptr;
    return lang && lang->russian();
}

void WindowLoop::pollEvents() {
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: running_ = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    updateSize();
                    SDL_GetWindowSize(window_, &winW, &winH);
                    if (options_.onWindowStateChanged) options_.onWindowStateChanged(state_);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ModalOverlay* m = openOverlay(); m && e.button.button == SDL_BUTTON_LEFT) {
                    m->click(Vec2(e.button.x * pixelRatio_, (winH - e.button.y) * pixelRatio_), drawWidth_, drawHeight_);
                    continue;  // nothing under it takes the click
                }
                if (sheet_.open() && e.button.button == SDL_BUTTON_LEFT) {
                    showSheet(false);  // a click anywhere puts the sheet away
                    continue;
                }
                if (pause_.open() && e.button.button == SDL_BUTTON_LEFT) {
                    const Vec2 p(e.button.x * pixelRatio_, (winH - e.button.y) * pixelRatio_);
                    const PauseMenu::Choice c = pause_.click(p, drawWidth_, drawHeight_);
                    if (c == PauseMenu::Choice::Resume) setPaused(false);
                    if (c == PauseMenu::Choice::Controls) showSheet(true);
                    if (c == PauseMenu::Choice::Quit) running_ = false;
                    continue;  // the game under the menu does not see the click
                }
                break;
            default: break;
        }
        // Keys reach the backend under the menu too: Esc and F1 must close it, and a key let go
        // there must not stay held.
        const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
        if (!modalOpen() || key) input_->handle(e, winH, pixelRatio_);
    }
}

void WindowLoop::frameStart() {
    // Under the menu only the window's own keys change; the game's keep their state.
    static const std::set<std::string> windowKeys = {"Escape", "F1",       "F3",        "F11",      "F12",      "MenuUp",
                                                     "MenuDown", "MenuLeft", "MenuRight", "MenuPress", "MenuBack", "MenuNext"};
    // A key that closed the menu (Enter on resume, B) is still held as the game goes on: the
    // game's keys wait for it to come up, or Enter would get in the car and B open its door.
    if (keysAfterMenu_ && !pause_.open()) {
        const Input& in = engine_.input();
        keysAfterMenu_ = in.getKey("MenuPress") || in.getKey("MenuBack");
    }
    input_->apply(engine_.input(), modalOpen() || keysAfterMenu_ ? &windowKeys : nullptr);
    if (!modalOpen()) {
        if (Scene* s = engine_.scene()) {
            pointer_->process(*s, engine_.input(), static_cast<float>(drawWidth_), static_cast<float>(drawHeight_));
        }
    }
    const bool wantText = pointer_->focusedField() != nullptr;
    if (wantText != textInputOn_) {
        textInputOn_ = wantText;
        if (wantText) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    if (options_.onFrameStart) options_.onFrameStart();
    // After the script, so that its keys move the focus too.
    if (!modalOpen()) {
        focus_.process(pointer_->layout(), engine_.input());
        if (InputField* f = focus_.takeEditRequest()) pointer_->focusField(f);
    }
    handleWindowKeys();
}

void WindowLoop::drawOverlays() {
    UiDrawList list;
    if (!sheet_.open() && !pause_.open()) paintNotice(notice_, drawWidth_, drawHeight_, list);
    if (sheet_.open()) sheet_.paint(drawWidth_, drawHeight_, russian(), list);
    else pause_.paint(drawWidth_, drawHeight_, russian(), list);
    review_.paint(drawWidth_, drawHeight_, russian(), list);
    ads_.paint(drawWidth_, drawHeight_, russian(), list);
    overlay_.paint(drawWidth_, drawHeight_, render_->stats().drawCalls, list);
    if (!list.quads.empty()) render_->drawOverlay(list);
}

bool WindowLoop::requestScreenshot(const std::filesystem::path& file) {
    if (!render_ || file.empty()) return false;
    pendingShot_ = file;
    return true;
}

std::filesystem::path WindowLoop::defaultScreenshotFile() const {
    std::filesystem::path dir = options_.screenshotFolder;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        dir = xdg && *xdg ? std::filesystem::path(xdg) : std::filesystem::path(home ? home : ".") / ".local/share";
        dir /= "torvik/screenshots";
    }
    const std::time_t now = std::time(nullptr);
    char name[64];
    std::strftime(name, sizeof name, "torvik-%Y%m%d-%H%M%S.png", std::localtime(&now));
    return dir / name;
}

bool WindowLoop::takeScreenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    std::vector<uint8_t> px = render_->readPixels(w, h);
    // The window has no use for transparency; make every pixel opaque.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    std::string error;
    if (writePng(file, w, h, px, true, &error)) {
        engine_.log().info("screenshot: " + file.string());
        return true;
    }
    engine_.log().error("screenshot failed: " + error);
    return false;
}

void WindowLoop::pace(uint64_t startTicks) {
    int fps = engine_.clock().targetFrameRate > 0 ? engine_.clock().targetFrameRate : options_.targetFrameRate;
    if (fps <= 0) return;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t budget = freq / static_cast<uint64_t>(fps);
    for (;;) {
        const uint64_t spent = SDL_GetPerformanceCounter() - startTicks;
        if (spent >= budget) break;
        const uint64_t leftMs = (budget - spent) * 1000 / freq;
        // Sleep most of the wait, spin the last millisecond for an even pace.
        if (leftMs > 1) SDL_Delay(static_cast<Uint32>(leftMs - 1));
    }
}

int WindowLoop::run() {
    const int opened = open();
    if (opened != kWindowExitOk) return opened;
    if (options_.scene >= 0) {
        SceneLoadResult r = engine_.loadScene(options_.scene);
        if (!r.ok) {
            std::fprintf(stderr, "torvik: %s\n", r.describe().c_str());
            return kWindowExitFailure;
        }
    }
    if (!engine_.scene()) {
        std::fprintf(stderr, "torvik: no scene to play\n");
        return kWindowExitFailure;
    }
    engine_.setFrameStartHook([this] { frameStart(); });
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (running_ && !engine_.quitRequested()) {
        const uint64_t start = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(static_cast<double>(start - last) / freq);
        last = start;
        elapsed_ += dt;
        overlay_.addFrame(dt);
        notice_.advance(dt);
        ads_.advance(dt);
        pollEvents();
        // Ctrl+C, a closed terminal or a log-out ends the run as closing the window does.
        if (QuitSignals::caught()) running_ = false;
        engine_.frame(dt);
        drawOverlays();
        const bool ending = !running_ || engine_.quitRequested() || (options_.seconds > 0 && elapsed_ >= options_.seconds);
        // A screenshot asked for later than the run lasts still gets the last frame.
        if (options_.screenshotAt && !scheduledShotDone_ && (elapsed_ >= *options_.screenshotAt || ending)) {
            scheduledShotDone_ = true;
            // The shot the command line asked for is the run's result; losing it is a failure.
            scheduledShotFailed_ = !takeScreenshot(options_.screenshotFile);
        }
        if (pendingShot_) {
            takeScreenshot(*pendingShot_);
            pendingShot_.reset();
        }
        SDL_GL_SwapWindow(window_);
        if (ending) break;
        pace(start);
    }
    engine_.setFrameStartHook({});
    setPaused(false);
    engine_.quit();
    if (options_.onWindowStateChanged) options_.onWindowStateChanged(state_);
    return scheduledShotFailed_ ? kWindowExitFailure : kWindowExitOk;
}

int runWindowed(Engine& engine, const WindowOptions& options) {
    WindowLoop loop(engine, options);
    return loop.run();
}

bool requestScreenshot(Engine& engine, const std::filesystem::path& file) {
    Scene* s = engine.scene();
    WindowService* w = s ? s->services().get<WindowService>() : nullptr;
    return w && w->requestScreenshot(file);
}

}  // namespace tv
