#include "app/app.h"

#include <cmath>
#include <cstdlib>
#include <csignal>
#include <ostream>

#include "app/app_config.h"
#include "app/app_paths.h"
#include "app/command_line.h"
#include "app/file_io.h"
#include "app/headless_loop.h"
#include "app/number_text.h"
#include "app/script_runner.h"
#include "app/settings_loader.h"
#include "app/state_dump.h"
#include "app/window_mode.h"
#include "app/window_state_saver.h"
#include "platform/ads/ad_services.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/device/game_language.h"
#include "platform/device/settings.h"
#include "platform/device/system_info.h"
#include "platform/device/url_opener.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/loop/quit_signals.h"
#include "platform/nav/nav_system.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/schema_dump.h"
#include "platform/store/save_store.h"
#include "platform/web/web_client.h"
#include "platform/window/run_windowed.h"

namespace tv {

// The window's exit codes read as the runner's own.
static_assert(kWindowExitNoDisplay == kExitBadInput && kWindowExitFailure == kExitRunFailed);

namespace {

struct Startup {
    Settings settings;
    Settings defaults;
    AppConfig config;
    std::optional<Script> script;
};

SettingsCheck appConfigCheck(const std::filesystem::path& assets) {
    return [assets](const Settings& s) {
        std::string e;
        readAppConfig(s, assets, e);
        return e;
    };
}

/// Everything read from files before the game starts; nullopt when one of them is unusable (the
/// message has been printed).
std::optional<Startup> readStartup(const CommandLine& cl, Log& log, std::ostream& err) {
    const std::filesystem::path assets = assetsDir();
    std::string error;
    SettingsLoadResult loaded =
        loadSettings({assets / "settings.json", defaultUserSettingsPath(), cl.settingsFile}, log, appConfigCheck(assets));
    if (!loaded.settings) {
        err << "torvik: " << loaded.error << "\n";
        return std::nullopt;
    }
    // The check above passed, so the config reads without error.
    AppConfig config = *readAppConfig(*loaded.settings, assets, error);
    Startup s{std::move(*loaded.settings), std::move(loaded.defaults), std::move(config), std::nullopt};
    if (cl.scriptFile) {
        std::string text;
        if (!readTextFile(*cl.scriptFile, text, error)) {
            err << "torvik: script " << cl.scriptFile->string() << ": " << error << "\n";
            return std::nullopt;
        }
        ScriptParseResult parsed = parseScript(text, cl.scriptFile->string());
        if (!parsed.script) {
            err << "torvik: script " << parsed.error << "\n";
            return std::nullopt;
        }
        s.script = std::move(parsed.script);
    }
    return s;
}

// Both modes load the scene before they start, so a broken scene ends the run the same way (code
// 2, before any window shows).
SceneLoadResult loadStartScene(Engine& engine, const CommandLine& cl, const AppConfig& config) {
    if (!cl.scene) return engine.loadScene(config.startScene);
    if (cl.scene->index) return engine.loadScene(*cl.scene->index);
    return engine.loadSceneFile(cl.scene->file);
}

void printAccount(std::ostream& out, Engine& engine, uint64_t frames, const std::filesystem::path& savePath) {
    const Scene* scene = engine.scene();
    out << "TORVIK SIMULATOR: headless run\n"
        << "  scene       " << (scene ? scene->name() : "none") << "\n"
        << "  frames      " << frames << "\n"
        // To the millisecond: frame times summed in floats show 5.0000005 for 5.
        << "  game time   " << formatFloat(static_cast<float>(std::round(engine.clock().time * 1000) / 1000)) << " s\n"
        << "  objects     " << (scene ? scene->objects().size() : 0) << "\n"
        << "  log lines   " << engine.log().written() << " (" << engine.log().errorsWritten() << " errors)\n"
        << "  store keys  " << engine.store().entries().size() << " in " << savePath.string() << "\n";
}

int playWindowed(Engine& engine, const CommandLine& cl, const Startup& startup, ScriptRunner* runner) {
    WindowOptions options = windowOptionsFor(cl, startup.config);
    UserSettingsWriter writer(defaultUserSettingsPath(), startup.defaults, appConfigCheck(assetsDir()), engine.log());
    WindowStateSaver saver(std::move(writer), options.window);
    options.onWindowStateChanged = [&saver](const WindowState& s) { saver.changed(s); };
    // The window owns the engine's frame-start hook and calls this one after its input.
    if (runner) options.onFrameStart = [runner] { runner->frameStart(); };
    return runWindowed(engine, options);
}

}  // namespace

int runApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLineResult parsed = parseCommandLine(args, out, err);
    if (!parsed.options) return parsed.exitCode;
    const CommandLine& cl = *parsed.options;

    // From here on a quit signal ends the run through its quit steps, with the store saved.
    QuitSignals quitSignals;
    Log log;
    // Shared fields live for one run; a run starts from their first values.
    ComponentRegistry::instance().resetAllShared();
    if (cl.schema) {
        nlohmann::json schema = schemaJson(ComponentRegistry::instance());
        tidyFloats(schema);
        out << schema.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n" << std::flush;
        return out ? 0 : kExitRunFailed;
    }
    std::optional<Startup> startup = readStartup(cl, log, err);
    if (!startup) return kExitBadInput;
    log.setEchoLevel(cl.verbose ? LogLevel::Info : startup->config.logLevel);

    SystemInfo info;
    info.language = cl.language ? *cl.language : SystemInfo::languageFromEnvironment();
    info.applicationId = startup->config.applicationId;

    const std::filesystem::path savePath = cl.savePath ? *cl.savePath : defaultSavePath();
    SaveStoreDef storeDef{savePath, startup->config.flushInterval, &log};
    if (cl.storeTraceFile) storeDef.trace = *cl.storeTraceFile;
    std::unique_ptr<SaveStore> store = SaveStore::open(storeDef);
    Random random(cl.seed);
    Input input;
    EngineDef def;
    def.scenes = startup->config.scenes;
    def.window = !cl.headless;
    Engine engine(def, log, random, *store, input);
    engine.provide(&info);
    engine.provide(&startup->settings);
    GameLanguage language(info.language);
    engine.provide(&language);
    // The walkers' mesh is kept beside the save, so a second start reads it instead of building.
    NavCacheLocation navCache{savePath.parent_path() / (savePath.filename().string() + ".navmesh")};
    engine.provide(&navCache);
    // A headless run never starts a browser; the addresses asked for show in dumps.
    RecordingUrlOpener recordedUrls;
    XdgUrlOpener browser;
    if (cl.headless) engine.provide<UrlOpener>(&recordedUrls);
    else engine.provide<UrlOpener>(&browser);
    // Headless runs (tests, soak runs) reach no network unless the settings ask for it. A run with
    // TORVIK_OFFLINE set (the test suite's) reaches none at all and lets ads close by themselves.
    const char* offlineEnv = std::getenv("TORVIK_OFFLINE");
    const bool offline = offlineEnv && *offlineEnv && std::string(offlineEnv) != "0";
    if (auto* web = engine.system<WebClient>())
        web->setNetworkAllowed(!offline && (!cl.headless || startup->settings.getBool("/web/headless")));
    if (auto* ads = engine.system<AdServices>()) ads->setPresentable(!offline);

    const SceneLoadResult loaded = loadStartScene(engine, cl, startup->config);
    if (!loaded.ok) {
        err << "torvik: " << (loaded.file.empty() ? loaded.message : loaded.describe()) << "\n";
        engine.quit();
        return kExitBadInput;
    }

    std::optional<ScriptRunner> runner;
    if (startup->script) {
        // A killed process gets no quit steps and no flush; that is what the kill action is for.
        runner.emplace(std::move(*startup->script), engine, [] { std::raise(SIGKILL); });
    }
    int code = 0;
    uint64_t frames = 0;
    if (cl.headless) {
        if (runner) engine.setFrameStartHook([&runner] { runner->frameStart(); });
        const float frameTime = cl.frameTime ? *cl.frameTime : startup->config.frameTime;
        const double seconds = cl.seconds ? *cl.seconds : startup->config.seconds;
        frames = runHeadless(engine, frameTime, seconds);
    } else {
        code = playWindowed(engine, cl, *startup, runner ? &*runner : nullptr);
    }
    if (const int quitSignal = QuitSignals::caught()) {
        engine.log().info(std::string("quit: ") + QuitSignals::name(quitSignal) + " ends the run");
    }
    engine.quit();

    // A window that never opened played nothing worth a dump.
    if (cl.dumpFile && code == 0) {
        std::string error;
        if (!writeStateDump(engine, *cl.dumpFile, error)) {
            err << "torvik: dump: " << error << "\n";
            code = kExitRunFailed;
        }
    }
    if (cl.headless) printAccount(out, engine, frames, savePath);
    return code;
}

}  // namespace tv
