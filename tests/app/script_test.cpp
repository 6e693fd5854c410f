/*
 * Checks how script text becomes a list of timed actions or a single error that names its line.
 * Good lines go one at a time through parseOne and are compared field by field; a longer text
 * checks order and line numbers; bad lines come from a table that pairs them with a part of the
 * expected message. No scene or engine is involved, but component and operation names are checked
 * while parsing, so the calls use the real operations of ScriptProbe.
 */
#include <gtest/gtest.h>

#include "app/probes.h"
#include "app/script.h"

using namespace tv;
using Kind = ScriptAction::Kind;

namespace {

// Parses a line that must yield exactly one action. On any other outcome it records a failure and
// returns a default action, so a table of cases can go on to its next row.
ScriptAction parseOne(const std::string& line) {
    ScriptParseResult r = parseScript(line, "s.txt");
    EXPECT_TRUE(r.script) << line << ": " << r.error;
    // The test for an empty result comes first, because reading actions through an empty optional
    // is undefined.
    if (!r.script || r.script->actions.size() != 1) {
        ADD_FAILURE() << line << ": expected one action";
        return {};
    }
    return r.script->actions[0];
}

}  // namespace

TEST(ScriptParser, GoodLines) {
    ScriptAction a = parseOne("at 0 quit");
    EXPECT_EQ(a.kind, Kind::Quit);
    EXPECT_EQ(a.time, 0);

    // One line for several liberties of the format: leading blanks, a tab between words, a time
    // with an exponent (1e1 is 10) and a comment after the action.
    a = parseOne("  at 1e1\tkill   # trailing comment");
    EXPECT_EQ(a.kind, Kind::Kill);
    EXPECT_EQ(a.time, 10);

    a = parseOne("at 2.5 call Garage/Probe ScriptProbe Add 3");
    EXPECT_EQ(a.kind, Kind::Call);
    EXPECT_EQ(a.selector, "Garage/Probe");
    EXPECT_EQ(a.component, "ScriptProbe");
    EXPECT_EQ(a.operation, "Add");
    EXPECT_EQ(a.arg, OpArg(3));

    // The argument arrives in the kind the operation takes.
    struct ArgCase {
        const char* line;
        OpArg arg;
    };
    // The operation's declared kind decides how a word is read: 4.0 becomes the int 4, 2 becomes a
    // float, 0 becomes false, and 007 stays text with its zeros for SetLabel. Inside quotes a #
    // does not start a comment, and a backslash escapes a quote or another backslash.
    const ArgCase args[] = {
        {"at 1 call P ScriptProbe Add 4.0", OpArg(4)},
        {"at 1 call P ScriptProbe SetSpeed 2", OpArg(2.0f)},
        {"at 1 call P ScriptProbe SetSpeed -0.25", OpArg(-0.25f)},
        {"at 1 call P ScriptProbe SetFlag true", OpArg(true)},
        {"at 1 call P ScriptProbe SetFlag 0", OpArg(false)},
        {"at 1 call P ScriptProbe SetLabel 007", OpArg(std::string("007"))},
        {"at 1 call P ScriptProbe SetLabel \"two words # kept\"", OpArg(std::string("two words # kept"))},
        {"at 1 call P ScriptProbe SetLabel \"say \\\"hi\\\" \\\\ bye\"", OpArg(std::string("say \"hi\" \\ bye"))},
        {"at 1 call P ScriptProbe SetLabel \"\"", OpArg(std::string())},
        {"at 1 call P ScriptProbe SetLabel Привет", OpArg(std::string("Привет"))},
        {"at 1 call P ScriptProbe Toggle", OpArg()},
    };
    // OpArg equality covers the kind as well as the value, so each expected value is written in
    // the operation's own type.
    for (const ArgCase& c : args) EXPECT_EQ(parseOne(c.line).arg, c.arg) << c.line;

    a = parseOne("at 3 place tag:Player 1 -2.5 3");
    EXPECT_EQ(a.kind, Kind::Place);
    EXPECT_EQ(a.selector, "tag:Player");
    EXPECT_EQ(a.position, Vec3(1, -2.5f, 3));
    // A heading left out stays empty instead of becoming 0, so the runner can keep the object's
    // present heading.
    EXPECT_FALSE(a.yaw);
    a = parseOne("at 3 place type:ScriptProbe 1 2 3 271.5");
    // An empty optional does not equal any number, so this also proves that the heading was read.
    EXPECT_EQ(a.yaw, 271.5f);

    a = parseOne("at 4 key Jump down");
    EXPECT_EQ(a.kind, Kind::Key);
    EXPECT_EQ(a.name, "Jump");
    EXPECT_TRUE(a.down);
    EXPECT_FALSE(parseOne("at 4 key Jump up").down);

    a = parseOne("at 5 axis Vertical -1");
    EXPECT_EQ(a.kind, Kind::Axis);
    EXPECT_EQ(a.name, "Vertical");
    EXPECT_EQ(a.value, -1);

    // Quotes keep a path with a blank in it as one word.
    a = parseOne("at 6 dump \"/tmp/a b.json\"");
    EXPECT_EQ(a.kind, Kind::Dump);
    EXPECT_EQ(a.file, std::filesystem::path("/tmp/a b.json"));

    a = parseOne("at 6.5 screenshot shots/city.png");
    EXPECT_EQ(a.kind, Kind::Screenshot);
    EXPECT_EQ(a.file, std::filesystem::path("shots/city.png"));

    a = parseOne("at 7 sleep 0.05");
    EXPECT_EQ(a.kind, Kind::Sleep);
    EXPECT_FLOAT_EQ(a.value, 0.05f);
}

TEST(ScriptParser, KeepsFileOrderAndLineNumbers) {
    ScriptParseResult r = parseScript("\xEF\xBB\xBF# setup\n\nat 5 quit\r\n   \n  # note\nat 1 kill\nat 1 key F down", "s.txt");
    ASSERT_TRUE(r.script) << r.error;
    // Asserted, since the checks below index the list up to 2.
    ASSERT_EQ(r.script->actions.size(), 3u);
    EXPECT_EQ(r.script->actions[0].line, 3);
    EXPECT_EQ(r.script->actions[0].time, 5);  // times may go backwards
    EXPECT_EQ(r.script->actions[1].line, 6);
    EXPECT_EQ(r.script->actions[2].line, 7);
    EXPECT_EQ(r.script->label, "s.txt");

    // A script without actions is valid and different from a failed parse: the result holds a
    // script whose list is empty.
    ASSERT_TRUE(parseScript("", "empty").script);
    EXPECT_TRUE(parseScript("", "empty").script->actions.empty());
}

TEST(ScriptParser, BadLinesNameTheirLine) {
    struct Case {
        const char* line;
        const char* said;
    };
    // The rows follow a line from left to right: the time, the action word, then what each action
    // takes. nan and inf are refused although number parsers commonly accept them, and 1e20 is
    // whole but beyond the range of an int.
    const Case cases[] = {
        {"quit", "starts with 'at TIME'"},
        {"1 quit", "starts with 'at TIME'"},
        {"at", "missing time"},
        {"at soon quit", "bad time 'soon'"},
        {"at -1 quit", "negative"},
        {"at nan quit", "bad time"},
        {"at inf quit", "bad time"},
        {"at 1", "missing action"},
        {"at 1 jump", "unknown action 'jump'"},
        {"at 1 quit now", "unexpected 'now'"},
        {"at 1 kill -9", "unexpected '-9'"},
        {"at 1 call", "missing object selector"},
        {"at 1 call P", "missing component class"},
        {"at 1 call P ScriptProbe", "missing operation"},
        {"at 1 call P Nope Add 1", "no component class is called 'Nope'"},
        {"at 1 call P ScriptProbe Nope", "ScriptProbe has no operation 'Nope'"},
        {"at 1 call P ScriptProbe Add", "needs an argument (int)"},
        {"at 1 call P ScriptProbe Add abc", "takes int, got 'abc'"},
        {"at 1 call P ScriptProbe Add 1.5", "takes int, got 1.5"},
        {"at 1 call P ScriptProbe Add 1e20", "takes int"},
        {"at 1 call P ScriptProbe SetFlag 2", "takes bool, got 2"},
        {"at 1 call P ScriptProbe SetSpeed fast", "takes float"},
        {"at 1 call P ScriptProbe Toggle 1", "takes no argument"},
        {"at 1 call P ScriptProbe SetLabel a b", "unexpected 'b'"},
        {"at 1 call P ScriptProbe SetLabel \"open", "quote is not closed"},
        {"at 1 call type:Nope ScriptProbe Toggle", "no component class is called 'Nope'"},
        {"at 1 call tag: ScriptProbe Toggle", "needs a tag"},
        {"at 1 place P 1 2", "missing z"},
        {"at 1 place P 1 2 x", "bad z 'x'"},
        {"at 1 place P 1 2 3 north", "bad heading"},
        {"at 1 place P 1 2 3 4 5", "unexpected '5'"},
        {"at 1 key Jump", "missing key state"},
        {"at 1 key Jump sideways", "'down' or 'up'"},
        {"at 1 axis Vertical", "missing axis value"},
        {"at 1 axis Vertical \"1\"", "bad axis value"},
        {"at 1 dump", "missing dump file"},
        {"at 1 dump \"\"", "empty"},
        {"at 1 screenshot", "missing screenshot file"},
        {"at 1 screenshot \"\"", "the screenshot file name is empty"},
        {"at 1 screenshot a.png b.png", "unexpected 'b.png'"},
        {"at 1 sleep -1", "0 or more"},
    };
    for (const Case& c : cases) {
        // Two good lines first: the number must be that of the bad line, not of the action count.
        ScriptParseResult r = parseScript(std::string("# warm-up\nat 0 key F down\n") + c.line + "\nat 9 quit", "t.txt");
        // One bad line refuses the whole script, though the lines before and after it are good.
        EXPECT_FALSE(r.script) << c.line;
        EXPECT_EQ(r.error.rfind("t.txt:3: ", 0), 0u) << c.line << ": " << r.error;
        // Only a telling part of the message is compared, so its wording around that part may
        // change freely.
        EXPECT_NE(r.error.find(c.said), std::string::npos) << c.line << ": " << r.error;
    }
}
