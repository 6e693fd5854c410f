/*
 * Feeds argument lists straight to parseCommandLine and checks what comes back: the options, the
 * exit code and the text on the two streams. The parse helper gives a call its own string streams
 * and copies their text into a Parsed, so no case sees another's output. A command line that
 * should end the program at once, for help, version or wrong input, is recognised by empty
 * options, and the exit code then tells success from error. One that should start a run has its
 * options filled, and the tests read the values back from there.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/app_config.h"
#include "app/command_line.h"

using namespace tv;

namespace {

// One call's outcome. result.options may be empty, so a test has to check it before looking
// inside.
struct Parsed {
    CommandLineResult result;
    std::string out, err;
};

Parsed parse(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Parsed p{parseCommandLine(args, out, err), "", ""};
    // The streams have their text once the call above has returned, so it is copied here rather
    // than in the braces.
    p.out = out.str();
    p.err = err.str();
    return p;
}

}  // namespace

// Both options end the program without being errors: no options come back, yet the code is 0.
TEST(CommandLine, HelpAndVersionPrintAndEnd) {
    const Parsed help = parse({"--help"});
    EXPECT_FALSE(help.result.options);
    EXPECT_EQ(help.result.exitCode, 0);
    // The names are looked for as plain substrings, so the help's layout and wording can change,
    // but an option missing from it fails the test by name.
    for (const char* option : {"--headless", "--scene", "--seconds", "--dt", "--seed", "--save", "--lang",
                               "--settings", "--script", "--dump", "--store-trace", "--screenshot-at", "--window", "--fullscreen",
                               "--verbose", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const Parsed version = parse({"--version"});
    EXPECT_FALSE(version.result.options);
    EXPECT_EQ(version.result.exitCode, 0);
    // The whole output is compared, so extra text or a lost newline fails too.
    EXPECT_EQ(version.out, std::string("torvik ") + TORVIK_VERSION + "\n");
}

TEST(CommandLine, WrongInputEndsWithCode2AndSaysWhat) {
    // said is a piece the error text must contain: the option's name, the refused value in quotes,
    // or the rule it broke.
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    // Several values sit just past a limit: 319 and 239 are one below the smallest window of
    // 320x240, 0.00009 is just under the shortest frame, and 18446744073709551616 is 2 to the
    // 64th, one more than an unsigned 64-bit number holds. Others, such as 5s and 800x, begin
    // well, so a parser that stops at the first bad character and keeps what it has would fail
    // here.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"extra"}, "extra"},
        {{"--seconds"}, "--seconds"},
        {{"--seconds", "abc"}, "'abc'"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "nan"}, "'nan'"},
        {{"--seconds", "5s"}, "'5s'"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "0.5"}, "from 0.0001 to 0.1, got '0.5'"},
        // Far below the loop's frame: a denormal float, 0 as a float, years of frames.
        {{"--dt", "1e-45"}, "from 0.0001 to 0.1, got '1e-45'"},
        {{"--dt", "1e-50"}, "'1e-50'"},
        {{"--dt", "0.00009"}, "'0.00009'"},
        {{"--dt", "1e999"}, "'1e999'"},
        {{"--dt", "x"}, "'x'"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "1.5"}, "'1.5'"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--scene", "-1"}, "0 or more"},
        {{"--scene", ""}, "--scene"},
        {{"--lang", "russian"}, "two-letter"},
        {{"--lang", "r"}, "'r'"},
        {{"--dump", ""}, "--dump"},
        {{"--store-trace", ""}, "--store-trace"},
        // Options of one mode given in the other.
        {{"--headless", "--screenshot-at", "1", "a.png"}, "--screenshot-at: needs the window"},
        {{"--headless", "--window", "800x600"}, "--window: needs the window"},
        {{"--headless", "--fullscreen"}, "--fullscreen: needs the window"},
        {{"--dt", "0.02"}, "--dt: is the frame time of --headless runs"},
        {{"--screenshot-at", "1"}, "--screenshot-at"},
        {{"--screenshot-at", "soon", "a.png"}, "'soon'"},
        {{"--screenshot-at", "-1", "a.png"}, "0 or more"},
        {{"--screenshot-at", "1", ""}, "expected a file name"},
        {{"--window", "800"}, "WIDTHxHEIGHT"},
        {{"--window", "800x"}, "'800x'"},
        {{"--window", "319x600"}, "from 320x240"},
        {{"--window", "800x239"}, "'800x239'"},
        {{"--window", "20000x600"}, "16384"},
        {{"--window", "-800x600"}, "'-800x600'"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        // Names the case in failure messages by its first two arguments, for example "--dt 0.5".
        const std::string label = c.args.empty() ? "" : c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : "");
        // These checks do not stop the loop, so one run reports all the failing cases.
        EXPECT_FALSE(p.result.options) << label;
        EXPECT_EQ(p.result.exitCode, kExitBadInput) << label;
        EXPECT_NE(p.err.find(c.said), std::string::npos) << label << ": " << p.err;
    }
}

// Two command lines are needed because the window options are refused together with --headless,
// while --dt is refused without it.
TEST(CommandLine, ReadsEveryOption) {
    const Parsed window = parse({"--screenshot-at", "2.5", "shot.png", "--window", "800x600", "--fullscreen"});
    // Stops the test before empty options are dereferenced, and prints the parser's own complaint.
    ASSERT_TRUE(window.result.options) << window.err;
    EXPECT_EQ(window.result.options->screenshotAt, 2.5);
    EXPECT_EQ(window.result.options->screenshotFile, std::filesystem::path("shot.png"));
    EXPECT_EQ(window.result.options->windowWidth, 800);
    EXPECT_EQ(window.result.options->windowHeight, 600);
    EXPECT_TRUE(window.result.options->fullscreen);

    const Parsed p = parse({"--headless", "--scene", "2", "--seconds", "12.5", "--dt", "0.02", "--seed", "99",
                            "--save", "/tmp/s.db", "--lang", "RU", "--settings", "a.json", "--script", "s.txt",
                            "--dump", "d.json", "--store-trace", "t.txt", "--verbose"});
    ASSERT_TRUE(p.result.options) << p.err;
    const CommandLine& cl = *p.result.options;
    EXPECT_TRUE(cl.headless);
    // Two levels are checked before the dereference below: that a scene was given, and that it was
    // read as an index and not as a file name.
    ASSERT_TRUE(cl.scene && cl.scene->index);
    EXPECT_EQ(*cl.scene->index, 2);
    EXPECT_EQ(cl.seconds, 12.5);
    // 0.02 has no exact binary form, so the expected value is the float nearest to it. 12.5 above
    // is exact and needs no such care.
    EXPECT_EQ(cl.frameTime, 0.02f);
    EXPECT_EQ(cl.seed, 99u);
    EXPECT_EQ(cl.savePath, std::filesystem::path("/tmp/s.db"));
    // The argument was RU: the code is kept in lower case.
    EXPECT_EQ(cl.language, "ru");
    EXPECT_EQ(cl.settingsFile, std::filesystem::path("a.json"));
    EXPECT_EQ(cl.scriptFile, std::filesystem::path("s.txt"));
    EXPECT_EQ(cl.dumpFile, std::filesystem::path("d.json"));
    EXPECT_EQ(cl.storeTraceFile, std::filesystem::path("t.txt"));
    EXPECT_TRUE(cl.verbose);
    // Without the flag verbose is off, so the true above really came from the argument.
    EXPECT_FALSE(parse({}).result.options->verbose);

    // The shortest frame is taken as it is.
    const Parsed shortest = parse({"--headless", "--dt", "0.0001"});
    ASSERT_TRUE(shortest.result.options) << shortest.err;
    // The lower limit itself is allowed, and the text 0.0001 must give exactly the same number as
    // the constant.
    EXPECT_EQ(shortest.result.options->frameTime, kMinFrameTime);
}

TEST(CommandLine, DefaultsAndSceneFiles) {
    // An empty argument list is valid and starts a window run.
    const Parsed none = parse({});
    ASSERT_TRUE(none.result.options);
    EXPECT_FALSE(none.result.options->headless);
    // Unset means "not given", which differs from a given zero: --scene 0 is a valid choice.
    EXPECT_FALSE(none.result.options->scene);
    EXPECT_FALSE(none.result.options->seconds);
    EXPECT_FALSE(none.result.options->frameTime);
    // Unlike its neighbours the seed has a value when it is not given, so runs without --seed
    // share seed 1.
    EXPECT_EQ(none.result.options->seed, 1u);
    EXPECT_FALSE(none.result.options->language);
    EXPECT_FALSE(none.result.options->screenshotAt);
    EXPECT_FALSE(none.result.options->windowWidth);
    EXPECT_FALSE(none.result.options->fullscreen);

    // Anything that is not a whole number names a file, even one that starts with a digit.
    const Parsed file = parse({"--scene", "2nd.json", "--lang", "uk_UA.UTF-8"});
    ASSERT_TRUE(file.result.options);
    // A parser that took the leading 2 of 2nd.json as an index would fail here.
    EXPECT_FALSE(file.result.options->scene->index);
    EXPECT_EQ(file.result.options->scene->file, std::filesystem::path("2nd.json"));
    // A full locale name is cut to its two-letter language: uk_UA.UTF-8 gives uk.
    EXPECT_EQ(file.result.options->language, "uk");
}
