/*
 * Turns the arguments into a CommandLine, or into an exit code once the help, version or error
 * text has been printed. CLI11 first collects option values as plain text and runs the
 * single-value checks during the parse; the conversions to numbers and paths follow only when the
 * parse has succeeded. Rules that span two values or two options are tested after the parse, and
 * their errors go through the same CLI11 exit call, so they read like the others. Optional fields
 * stay empty for options not given, which lets runApp fall back to the settings.
 */
#include "app/command_line.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include <CLI/CLI.hpp>

#include "app/app_config.h"
#include "app/number_text.h"
#include "platform/device/system_info.h"

namespace tv {

namespace {

// Checks run while CLI11 parses, so that a bad value is reported like any other parse error;
// each returns what is wrong, or nothing.
using Check = std::function<std::string(const std::string&)>;

// CLI11 takes a non-empty return as the error text. The check is captured by copy because the
// validator outlives this call, and it sees the value as const, so the text stays as typed.
CLI::Validator validator(Check check) {
    return CLI::Validator([check](std::string& value) { return check(value); }, "", "");
}

std::string checkScene(const std::string& v) {
    if (v.empty()) return "expected a scene index or a scene file, got nothing";
    int index = 0;
    // Text that is no whole number passes as a file name, so -3 has to be caught here or it would
    // pass too. The upper limit cannot be tested yet: the scene list is in the settings, which are
    // read after the command line.
    if (parseInt(v, index) && index < 0) return "a scene index is 0 or more, got '" + v + "'";
    return "";
}

std::string checkSeconds(const std::string& v) {
    double s = 0;
    if (!parseDouble(v, s) || s < 0) return "expected a number of seconds, 0 or more, got '" + v + "'";
    return "";
}

std::string checkFrameTime(const std::string& v) {
    float dt = 0;
    // The text is read as a float, by the same conversion that later fills cl.frameTime, so the
    // value tested is the value the loop gets.
    if (!parseFloat(v, dt) || !usableFrameTime(dt))
        return "expected a frame time in seconds " + frameTimeRange() + ", got '" + v + "'";
    return "";
}

std::string checkSeed(const std::string& v) {
    uint64_t seed = 0;
    if (!parseUint64(v, seed)) return "expected a whole number from 0 to 18446744073709551615, got '" + v + "'";
    return "";
}

std::string checkLanguage(const std::string& v) {
    // An empty result means no language was recognised. The same call is made again after the
    // parse, and its result is stored rather than the typed text.
    if (SystemInfo::languageOfLocale(v).empty())
        return "expected a two-letter language code such as ru, uk or en, got '" + v + "'";
    return "";
}

std::string checkPath(const std::string& v) { return v.empty() ? "expected a file name, got nothing" : ""; }

/// "1280x720" into its two sides; false when the text is not of that form.
bool readWindowSize(const std::string& v, int& width, int& height) {
    // The text is split at the first x: 1280x720 has it at position 4, giving 1280 and 720. npos
    // is tested before the substr calls because npos + 1 wraps to 0 and would read the whole text
    // as the height. On failure `width` may already have been written.
    const size_t x = v.find('x');
    return x != std::string::npos && parseInt(std::string_view(v).substr(0, x), width) &&
           parseInt(std::string_view(v).substr(x + 1), height);
}

std::string checkWindowSize(const std::string& v) {
    int w = 0, h = 0;
    // readWindowSize judges only the form, so the limits are tested here: 100x100 is well formed
    // but is refused for being narrower than kMinWindowWidth.
    if (!readWindowSize(v, w, h) || w < kMinWindowWidth || h < kMinWindowHeight || w > kMaxWindowSide ||
        h > kMaxWindowSide)
        return "expected WIDTHxHEIGHT in screen points, from " + std::to_string(kMinWindowWidth) + "x" +
               std::to_string(kMinWindowHeight) + " to " + std::to_string(kMaxWindowSide) + "x" +
               std::to_string(kMaxWindowSide) + ", got '" + v + "'";
    return "";
}

// --screenshot-at takes two values of different kinds, so it is checked as a pair.
std::string checkScreenshotAt(const std::vector<std::string>& v) {
    // Both elements exist, because type_size(2) on the option makes CLI11 refuse a lone value.
    double t = 0;
    if (!parseDouble(v[0], t) || t < 0) return "expected a number of seconds, 0 or more, got '" + v[0] + "'";
    return checkPath(v[1]);
}

/// Options that only make sense in one of the two modes; empty when they fit together.
std::pair<std::string, std::string> modeConflict(const CommandLine& cl, bool frameTimeGiven, bool windowSizeGiven) {
    // The result is the offending option and the reason, and only the first conflict found is
    // reported. For example, --dt 0.02 without --headless is refused, since the window follows
    // real time.
    const char* needsWindow = "needs the window; leave out --headless";
    if (cl.headless) {
        if (cl.screenshotAt) return {"--screenshot-at", needsWindow};
        if (windowSizeGiven) return {"--window", needsWindow};
        if (cl.fullscreen) return {"--fullscreen", needsWindow};
    } else if (frameTimeGiven) {
        return {"--dt", "is the frame time of --headless runs; the window runs in real time"};
    }
    // A pair of empty texts; the caller takes the empty option name as no conflict.
    return {};
}

// The values passed their checks, so the conversions below cannot fail.
SceneChoice sceneChoice(const std::string& v) {
    SceneChoice c;
    int index = 0;
    // The number reading wins: 2 is the scene with index 2 even if a file of that name exists,
    // while ./2 names the file.
    if (parseInt(v, index)) c.index = index;
    else c.file = v;
    return c;
}

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"TORVIK SIMULATOR (Симулятор Торвика): drive a classic sedan around an open city.\n"
                 "Opens a window and plays; --headless runs the game without one and prints a short\n"
                 "account of the run at the end.",
                 "torvik"};
    app.set_version_flag("--version", std::string("torvik ") + TORVIK_VERSION, "Print the version and exit");

    CommandLine cl;
    // CLI11 keeps references to these and writes them during app.parse, so they must live until
    // the parse is over. They are text rather than numbers so that the checks above can quote the
    // value as it was typed.
    std::string scene, seconds, frameTime, seed, save, language, settings, script, dump, storeTrace, windowSize;
    std::vector<std::string> screenshotAt;
    // Flags are bound straight to the fields of cl and need no conversion after the parse.
    app.add_flag("--headless", cl.headless, "Run without a window: fixed frame time, no waiting");
    auto* sceneOpt = app.add_option("--scene", scene, "Scene to start: an index into the settings' scene list, or a scene file")
                         ->type_name("INDEX|FILE")->check(validator(checkScene));
    auto* secondsOpt = app.add_option("--seconds", seconds,
                                      "Length of the run: game seconds headless (default from the settings: 30), "
                                      "real seconds in the window (default: until it is closed)")
                           ->type_name("S")->check(validator(checkSeconds));
    auto* dtOpt = app.add_option("--dt", frameTime, "Frame time of the headless loop in seconds (default 1/60)")
                      ->type_name("S")->check(validator(checkFrameTime));
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random source (default 1)")
                        ->type_name("N")->check(validator(checkSeed));
    auto* saveOpt = app.add_option("--save", save, "Save file (default $XDG_DATA_HOME/torvik/save.db)")
                        ->type_name("PATH")->check(validator(checkPath));
    auto* langOpt = app.add_option("--lang", language, "System language the game sees: ru, uk, en, ... (default from LC_ALL, LC_MESSAGES, LANG)")
                        ->type_name("CODE")->check(validator(checkLanguage));
    auto* settingsOpt = app.add_option("--settings", settings, "Settings file laid over the defaults and the user's settings")
                            ->type_name("FILE")->check(validator(checkPath));
    auto* scriptOpt = app.add_option("--script", script, "Timed script of actions to follow (see README)")
                          ->type_name("FILE")->check(validator(checkPath));
    auto* dumpOpt = app.add_option("--dump", dump, "Write a state dump (JSON) here at the end of the run")
                        ->type_name("FILE")->check(validator(checkPath));
    auto* traceOpt = app.add_option("--store-trace", storeTrace,
                                    "Append every change of the save store to this file as it is made (see README)")
                         ->type_name("FILE")->check(validator(checkPath));
    // There is no check here because CLI11 hands a validator one value at a time, and a single
    // check could not tell the time from the file name.
    auto* shotOpt = app.add_option("--screenshot-at", screenshotAt, "Window: write a PNG of the frame drawn T real seconds into the run")
                        ->type_name("T FILE")->type_size(2);
    auto* windowOpt = app.add_option("--window", windowSize, "Window: size in screen points for this run (default from the settings)")
                          ->type_name("WxH")->check(validator(checkWindowSize));
    app.add_flag("--fullscreen", cl.fullscreen, "Window: start in fullscreen for this run (F11 switches)");
    app.add_flag("--verbose", cl.verbose, "Show every log line on the terminal, not only warnings and errors");
    app.add_flag("--schema", cl.schema, "Print every component class with its fields and operations (JSON) and exit");

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here as exceptions too; exit prints them to `out` and
        // returns 0. Real errors go to `err`, and CLI11's own range of codes is folded into
        // kExitBadInput.
        const int code = app.exit(e, out, err);
        return {std::nullopt, code == 0 ? 0 : kExitBadInput};
    }
    if (*shotOpt) {
        if (const std::string e = checkScreenshotAt(screenshotAt); !e.empty()) {
            // The parse is over, so nothing would catch a throw here; the error object is built
            // only to have CLI11 print it in its usual form.
            app.exit(CLI::ValidationError("--screenshot-at", e), out, err);
            return {std::nullopt, kExitBadInput};
        }
        double t = 0;
        parseDouble(screenshotAt[0], t);
        cl.screenshotAt = t;
        cl.screenshotFile = screenshotAt[1];
    }
    if (*windowOpt) {
        int w = 0, h = 0;
        // The result can be ignored: checkWindowSize has read the same text during the parse.
        readWindowSize(windowSize, w, h);
        cl.windowWidth = w;
        cl.windowHeight = h;
    }

    // An option object tests true when it was given. Without --scene the field stays empty and
    // loadStartScene takes the start scene of the settings.
    if (*sceneOpt) cl.scene = sceneChoice(scene);
    double s = 0;
    if (*secondsOpt && parseDouble(seconds, s)) cl.seconds = s;
    float dt = 0;
    if (*dtOpt && parseFloat(frameTime, dt)) cl.frameTime = dt;
    // The seed is written in place, so without --seed the value CommandLine starts with stays.
    if (*seedOpt) parseUint64(seed, cl.seed);
    if (*saveOpt) cl.savePath = save;
    if (*langOpt) cl.language = SystemInfo::languageOfLocale(language);
    if (*settingsOpt) cl.settingsFile = settings;
    if (*scriptOpt) cl.scriptFile = script;
    if (*dumpOpt) cl.dumpFile = dump;
    if (*traceOpt) cl.storeTraceFile = storeTrace;
    // This has to come after the screenshot step above, since modeConflict reads cl.screenshotAt;
    // run earlier, it would miss --screenshot-at together with --headless. The frame time and
    // window size are passed as flags telling whether their options were given.
    if (const auto [option, what] = modeConflict(cl, static_cast<bool>(*dtOpt), static_cast<bool>(*windowOpt)); !option.empty()) {
        app.exit(CLI::ValidationError(option, what), out, err);
        return {std::nullopt, kExitBadInput};
    }
    // On success runApp looks only at the options; the code counts when they are empty.
    return {std::move(cl), 0};
}

}  // namespace tv
