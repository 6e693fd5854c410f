/*
 * Turns script text into a list of checked actions. parseScript cuts the text into lines,
 * splitLine cuts a line into words, and readLine reads the time and uses kActions to choose the
 * reader for the remaining words. The readers pull words through a LineReader and fill one
 * ScriptAction. They return their error as a string, where empty means success, and skip later
 * steps once one has failed. The first bad line ends the parse, and no partial script is returned.
 */
#include "app/script.h"

#include <cmath>
#include <limits>

#include "app/number_text.h"
#include "app/object_selector.h"
#include "platform/scene/component_registry.h"

namespace tv {

namespace {

struct Token {
    std::string text;
    bool quoted = false;  ///< Quoted text stays text even when it reads as a number.
};

/// Splits a line into words; double quotes keep spaces and '#', with \" and \\ inside them.
/// A '#' outside quotes ends the line.
bool splitLine(std::string_view line, std::vector<Token>& out, std::string& error) {
    Token current;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // Setting inWord here makes "" a word of its own, though it is empty. A quote may also
            // open inside a word: ab"c d" gives the single word abc d, and the whole word counts
            // as quoted.
            inWord = current.quoted = true;
            for (++i;; ++i) {
                if (i >= line.size()) {
                    error = "a quote is not closed";
                    return false;
                }
                if (line[i] == '"') break;
                // A backslash before any other character is kept as it stands, so "C:\dir" needs
                // no doubling.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                current.text += line[i];
            }
            continue;
        }
        // '\r' counts as a blank, so files with Windows line ends read the same.
        if (c == '#' || c == ' ' || c == '\t' || c == '\r') {
            if (inWord) out.push_back(std::move(current));
            // The moved-from token is reset so that its text and quoted flag do not leak into the
            // next word.
            current = {};
            inWord = false;
            if (c == '#') return true;
            continue;
        }
        current.text += c;
        inWord = true;
    }
    if (inWord) out.push_back(std::move(current));
    return true;
}

/// Reads the words of one action after "at T"; each step says what is wrong, or nothing.
class LineReader {
public:
    // Keeps a reference to the tokens, so the vector must outlive the reader.
    LineReader(const std::vector<Token>& tokens, size_t start) : tokens_(tokens), next_(start) {}

    bool more() const { return next_ < tokens_.size(); }
    const Token* take() { return more() ? &tokens_[next_++] : nullptr; }

    std::string word(const std::string& what, std::string& out) {
        const Token* t = take();
        if (!t) return "missing " + what;
        out = t->text;
        return "";
    }
    std::string number(const char* what, float& out) {
        const Token* t = take();
        if (!t) return std::string("missing ") + what;
        // Quoted words are text by rule, so "1" in quotes is refused where a number is due.
        if (t->quoted || !parseFloat(t->text, out)) return std::string("bad ") + what + " '" + t->text + "'";
        return "";
    }
    std::string end() {
        if (!more()) return "";
        return "unexpected '" + tokens_[next_].text + "' at the end of the line";
    }

private:
    const std::vector<Token>& tokens_;
    size_t next_;
};

// Works out the kind of a bare word, trying int before float: 2 is an int, 2.0 a float, and
// 3000000000, too large for a 32-bit int, a float as well. A word that is neither a number nor
// true or false, such as nan, stays text.
OpArg readArg(const Token& t) {
    if (t.quoted) return t.text;
    int i = 0;
    if (parseInt(t.text, i)) return i;
    float f = 0;
    if (parseFloat(t.text, f)) return f;
    if (t.text == "true") return true;
    if (t.text == "false") return false;
    return t.text;
}

// Shows an argument the way it was understood: text in quotes and numbers bare, so a message can
// tell '5' from 5.
std::string argText(const OpArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return "'" + *s + "'";
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) return formatFloat(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    return "nothing";
}

/// Converts the argument to the operation's kind now, so that the call cannot fail on it later.
std::string checkCall(ScriptAction& a, const Token* token) {
    const ComponentClass* cls = ComponentRegistry::instance().find(a.component);
    if (!cls) return "no component class is called '" + a.component + "'";
    const OpInfo* op = cls->op(a.operation);
    if (!op) return a.component + " has no operation '" + a.operation + "'";
    const std::string name = a.component + "." + a.operation;
    // An operation that takes text takes the word as written: "SetName 007" is the name "007".
    std::optional<OpArg> given;
    if (token) given = op->arg == ArgKind::String ? OpArg(token->text) : readArg(*token);
    if (op->arg == ArgKind::None) {
        if (given) return name + " takes no argument, got " + argText(*given);
        return "";
    }
    if (!given) return name + " needs an argument (" + argKindName(op->arg) + ")";
    // A float past the int range would not convert soundly.
    if (const float* f = std::get_if<float>(&*given);
        f && op->arg == ArgKind::Int && std::fabs(*f) > static_cast<float>(std::numeric_limits<int>::max()))
        return name + " takes " + argKindName(op->arg) + ", got " + argText(*given);
    if (!convertArg(*given, op->arg, a.arg)) return name + " takes " + argKindName(op->arg) + ", got " + argText(*given);
    return "";
}

// The argument is optional at this point; checkCall decides whether the operation wants one.
// r.end() is asked first, so a surplus word is reported before an unknown class or operation.
std::string readCall(LineReader& r, ScriptAction& a) {
    std::string e = r.word("object selector", a.selector);
    if (e.empty()) e = checkSelector(a.selector);
    if (e.empty()) e = r.word("component class", a.component);
    if (e.empty()) e = r.word("operation", a.operation);
    if (!e.empty()) return e;
    const Token* arg = r.take();
    e = r.end();
    return e.empty() ? checkCall(a, arg) : e;
}

std::string readPlace(LineReader& r, ScriptAction& a) {
    std::string e = r.word("object selector", a.selector);
    if (e.empty()) e = checkSelector(a.selector);
    if (e.empty()) e = r.number("x", a.position.x);
    if (e.empty()) e = r.number("y", a.position.y);
    if (e.empty()) e = r.number("z", a.position.z);
    // The heading may be left out; yaw then stays unset and the runner leaves the rotation alone.
    if (!e.empty() || !r.more()) return e;
    float yaw = 0;
    e = r.number("heading", yaw);
    a.yaw = yaw;
    return e.empty() ? r.end() : e;
}

std::string readKey(LineReader& r, ScriptAction& a) {
    std::string state;
    std::string e = r.word("key name", a.name);
    if (e.empty()) e = r.word("key state (down or up)", state);
    if (!e.empty()) return e;
    if (state != "down" && state != "up") return "a key is 'down' or 'up', not '" + state + "'";
    a.down = state == "down";
    return r.end();
}

std::string readAxis(LineReader& r, ScriptAction& a) {
    std::string e = r.word("axis name", a.name);
    if (e.empty()) e = r.number("axis value", a.value);
    return e.empty() ? r.end() : e;
}

std::string readFile(LineReader& r, ScriptAction& a, const char* what) {
    std::string file;
    std::string e = r.word(std::string(what) + " file", file);
    // word() accepts "" as a present word, so an empty name needs its own test.
    if (e.empty() && file.empty()) e = std::string("the ") + what + " file name is empty";
    a.file = file;
    return e.empty() ? r.end() : e;
}

std::string readDump(LineReader& r, ScriptAction& a) { return readFile(r, a, "dump"); }
std::string readScreenshot(LineReader& r, ScriptAction& a) { return readFile(r, a, "screenshot"); }

std::string readSleep(LineReader& r, ScriptAction& a) {
    std::string e = r.number("sleep seconds", a.value);
    if (e.empty() && a.value < 0) e = "sleep seconds must be 0 or more";
    return e.empty() ? r.end() : e;
}

// Ties an action word to its kind and to the reader for the words after it. A null reader means
// that the action takes no further words, and readLine then only checks that the line has ended.
struct ActionName {
    std::string_view word;
    ScriptAction::Kind kind;
    std::string (*read)(LineReader&, ScriptAction&);
};

constexpr ActionName kActions[] = {
    {"call", ScriptAction::Kind::Call, readCall},
    {"place", ScriptAction::Kind::Place, readPlace},
    {"key", ScriptAction::Kind::Key, readKey},
    {"axis", ScriptAction::Kind::Axis, readAxis},
    {"dump", ScriptAction::Kind::Dump, readDump},
    {"screenshot", ScriptAction::Kind::Screenshot, readScreenshot},
    {"sleep", ScriptAction::Kind::Sleep, readSleep},
    {"quit", ScriptAction::Kind::Quit, nullptr},
    {"kill", ScriptAction::Kind::Kill, nullptr},
};

/// One non-empty line: "at T ACTION ...".
std::string readLine(const std::vector<Token>& tokens, ScriptAction& a) {
    // tokens[0] is read without a size test: the caller passes only lines with at least one word.
    if (tokens[0].text != "at" || tokens[0].quoted) return "a line starts with 'at TIME', not '" + tokens[0].text + "'";
    if (tokens.size() < 2) return "missing time after 'at'";
    const Token& time = tokens[1];
    if (time.quoted || !parseDouble(time.text, a.time)) return "bad time '" + time.text + "'";
    if (a.time < 0) return "the time " + time.text + " is negative";
    if (tokens.size() < 3) return "missing action after the time";
    LineReader r(tokens, 3);
    for (const ActionName& n : kActions) {
        if (tokens[2].text != n.word) continue;
        a.kind = n.kind;
        return n.read ? n.read(r, a) : r.end();
    }
    // This list is written by hand; keep it in step with kActions.
    return "unknown action '" + tokens[2].text + "' (one of call, place, key, axis, dump, screenshot, sleep, quit, kill)";
}

}  // namespace

ScriptParseResult parseScript(std::string_view text, const std::string& label) {
    Script script;
    script.label = label;
    // Some editors start a UTF-8 file with a byte-order mark; it is not part of the first word.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNumber = 0;
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);

        std::vector<Token> tokens;
        std::string error;
        // Blank and comment lines give no words and no error, so they only count towards the line
        // number. When splitLine fails, its error is picked up by the test below.
        if (splitLine(line, tokens, error) && !tokens.empty()) {
            ScriptAction a;
            a.line = lineNumber;
            error = readLine(tokens, a);
            if (error.empty()) script.actions.push_back(std::move(a));
        }
        if (!error.empty()) return {std::nullopt, label + ":" + std::to_string(lineNumber) + ": " + error};
    }
    return {std::move(script), ""};
}

}  // namespace tv
