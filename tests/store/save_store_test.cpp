// SaveStore as the game sees it: typed values by exact key, kept across runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/store/store_trace.h"
#include "store/store_test_util.h"
#include "support/test_support.h"

namespace {
using namespace tvtest;
using tv::StoreValue;

/// Calls the typed Set that matches the value.
void set(tv::SaveStore& store, const std::string& key, const StoreValue& value) {
    // The lambda is instantiated once for each alternative, and `if constexpr` leaves just the
    // matching Set in it. An int32_t can therefore never slip through a conversion into SetFloat.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) store.SetInt(key, v);
            if constexpr (std::is_same_v<T, float>) store.SetFloat(key, v);
            if constexpr (std::is_same_v<T, std::string>) store.SetString(key, v);
        },
        value);
}

/// Reads the key with the Get of the value's own type.
StoreValue getAs(const tv::SaveStore& store, const std::string& key, const StoreValue& like) {
    // The numbers follow the order of StoreValue's alternatives: 0 is int32_t, 1 is float, and the
    // rest is string. Reordering the variant would break this switch and the index checks in
    // sameValue.
    switch (like.index()) {
    case 0: return store.GetInt(key);
    case 1: return store.GetFloat(key);
    default: return store.GetString(key);
    }
}

// Decides whether a value came back as it was stored. Values of different types are never the
// same, because the variant's == compares the held alternative first.
bool sameValue(const StoreValue& a, const StoreValue& b) {
    // NaN compares unequal to itself, so plain == would fail the float_nan case. Two NaNs count as
    // the same whatever their payload bits are.
    if (a.index() == 1 && b.index() == 1 && std::isnan(std::get<float>(a))) {
        return std::isnan(std::get<float>(b));
    }
    // Bit-exact for floats: -0.0 must stay -0.0.
    if (a.index() == 1 && b.index() == 1) {
        // == holds for 0.0 and -0.0, so the sign bits are compared as well. That is what the
        // float_neg_zero case relies on.
        return std::signbit(std::get<float>(a)) == std::signbit(std::get<float>(b)) && a == b;
    }
    return a == b;
}

// One key with the value to store under it. The value's type also picks the Set and the Get that
// are used.
struct RoundTrip {
    std::string key;
    StoreValue value;
};

// Keys must stay distinct: the tests compare entry counts with this list's size, and a repeated
// key would overwrite its earlier value. The string with a NUL gives its length, 3, because
// construction from a bare literal would stop after the "a".
const std::vector<RoundTrip> kRoundTrips = {
    {"moneys_save", int32_t{1234}},
    {"int_zero", int32_t{0}},
    {"int_min", std::numeric_limits<int32_t>::min()},
    {"int_max", std::numeric_limits<int32_t>::max()},
    {"player_posX", 1068.53f},
    {"float_neg_zero", -0.0f},
    {"float_tiny", std::numeric_limits<float>::denorm_min()},
    {"float_max", std::numeric_limits<float>::max()},
    {"float_inf", -std::numeric_limits<float>::infinity()},
    {"float_nan", std::numeric_limits<float>::quiet_NaN()},
    {"playername_save", std::string("Torvik")},
    {"string_empty", std::string()},
    {"string_cyrillic", std::string("Симулятор Торвика")},
    {"string_long", std::string(100000, 'x')},
    {"string_nul", std::string("a\0b", 3)},
    {"", std::string("the empty key")},
    {"key with 'quotes'; DROP TABLE store; --", int32_t{7}},
};

// How the writing store finishes: an explicit close(), just going out of scope, or a flush() whose
// result is read before the store goes out of scope.
enum class Ending { Close, Destructor, Flush };

TEST(SaveStore, EveryTypeSurvivesAReopen) {
    for (Ending ending : {Ending::Close, Ending::Destructor, Ending::Flush}) {
        // Each ending gets a fresh folder, so values left by one cannot make the next one pass.
        TempDir dir;
        {
            auto store = openStore(dir / "save.db");
            for (const auto& c : kRoundTrips) set(*store, c.key, c.value);
            if (ending == Ending::Close) store->close();
            if (ending == Ending::Flush) {
                // Everything set so far must be readable from the file once this returns. Without
                // the flush, the reader below would race with the writer's timed commits.
                store->flush();
                // A second store reads the file while the first one is still open.
                auto reader = openStore(dir / "save.db");
                for (const auto& c : kRoundTrips) {
                    EXPECT_TRUE(sameValue(getAs(*reader, c.key, c.value), c.value)) << c.key;
                }
                reader->close();
            }
        }
        // Declared before the store, which holds a pointer to it. Locals are destroyed in reverse
        // order, so the log outlives the store.
        QuietLog log;
        auto store = openStore(dir / "save.db", &log);
        EXPECT_EQ(log.errors(), 0u);
        // Catches keys that were merged, dropped or added, which the loop over the known keys
        // could miss.
        EXPECT_EQ(store->entries().size(), kRoundTrips.size());
        for (const auto& c : kRoundTrips) {
            SCOPED_TRACE("key '" + c.key + "', ending " + std::to_string(static_cast<int>(ending)));
            // A missing key reads as a default, so int_zero and string_empty would pass the value
            // check even if they had been lost. HasKey tells the two apart.
            EXPECT_TRUE(store->HasKey(c.key));
            EXPECT_TRUE(sameValue(getAs(*store, c.key, c.value), c.value));
        }
    }
}

TEST(SaveStore, ALaterSetReplacesValueAndType) {
    TempDir dir;
    {
        auto store = openStore(dir / "save.db");
        store->SetString("k", "text");
        // Changes the type along with the value. Afterwards the string is gone, so GetString gives
        // "" rather than "text" or "5".
        store->SetInt("k", 5);
        store->SetString("s", "a long text that does not fit in a small string buffer");
        // A shorter text over a longer one must leave none of the old tail behind.
        store->SetString("s", "short");
        EXPECT_EQ(store->GetInt("k"), 5);
        EXPECT_EQ(store->GetString("k"), "");
        EXPECT_EQ(store->GetString("s"), "short");
    }
    auto store = openStore(dir / "save.db");
    EXPECT_EQ(store->GetInt("k"), 5);
    EXPECT_EQ(store->GetString("s"), "short");
    // An ASSERT, because the next line indexes the result. Entries are sorted by key, so "k" comes
    // before "s" and is at index 0.
    ASSERT_EQ(store->entries().size(), 2u);
    EXPECT_EQ(store->entries()[0].type(), tv::StoreType::Int);
}

TEST(SaveStore, MissingOrOtherTypeGivesTheDefault) {
    // One stored value and what each of the three getters must give for it. There is no conversion
    // between types: the string "7" reads as 0 through GetInt, and the int 5 reads as 0.0 through
    // GetFloat.
    struct Case {
        std::optional<StoreValue> stored;  // nothing: the key is missing
        int32_t i;
        float f;
        std::string s;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0, 0.0f, ""},
        {int32_t{5}, 5, 0.0f, ""},
        {2.5f, 0, 2.5f, ""},
        {std::string("7"), 0, 0.0f, "7"},
    };
    for (const auto& c : cases) {
        // An empty path gives a store without a file. Opening one for each case also keeps the
        // previous case's "k" out of the missing-key check.
        auto store = openStore({});
        if (c.stored) set(*store, "k", *c.stored);
        SCOPED_TRACE(c.stored ? "stored type " + std::to_string(c.stored->index()) : "missing");
        EXPECT_EQ(store->HasKey("k"), c.stored.has_value());
        EXPECT_EQ(store->GetInt("k"), c.i);
        EXPECT_EQ(store->GetFloat("k"), c.f);
        EXPECT_EQ(store->GetString("k"), c.s);
    }
}

TEST(SaveStore, KeysAreExactAndCaseSensitive) {
    TempDir dir;
    // The keys differ only in case or by a trailing space, and each has its own number, so a wrong
    // match shows which key answered.
    const std::vector<std::pair<std::string, int32_t>> keys = {
        {"GameQuality", 1}, {"gamequality", 2}, {"GAMEQUALITY", 3}, {"GameQuality ", 4}};
    {
        auto store = openStore(dir / "save.db");
        for (const auto& [key, value] : keys) store->SetInt(key, value);
        // Neither key was stored: one is a further mix of cases, the other a prefix of an existing
        // key.
        EXPECT_FALSE(store->HasKey("Gamequality"));
        EXPECT_FALSE(store->HasKey("GameQualit"));
    }
    auto store = openStore(dir / "save.db");
    for (const auto& [key, value] : keys) EXPECT_EQ(store->GetInt(key), value) << key;
    // Repeated on the reopened store, because loading from the file must keep the same exact
    // matching as the first run.
    EXPECT_FALSE(store->HasKey("Gamequality"));
    EXPECT_EQ(store->entries().size(), keys.size());
}

TEST(SaveStore, EntriesAreSortedByKey) {
    auto store = openStore({});
    // Set in the order b, a, c, so a list in insertion order would fail.
    store->SetInt("b", 2);
    store->SetFloat("a", 1.0f);
    store->SetString("c", "3");
    auto entries = store->entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].type(), tv::StoreType::Float);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(entries[2].type(), tv::StoreType::String);
}

// DeleteAll is ordered with the Sets around it, whether or not the writer commits in between.
TEST(SaveStore, DeleteAllIsOrderedWithTheSetsAroundIt) {
    // One call on the store. `key` and `value` matter only for Set; the other kinds leave the key
    // empty and the value at 0.
    struct Step {
        enum Kind { Set, DeleteAll, Flush } kind;
        std::string key;
        int32_t value = 0;
    };
    struct Case {
        std::string name;
        std::vector<Step> steps;
        std::vector<std::pair<std::string, int32_t>> expected;
    };
    // In "flushed before the wipe", a=1 is already in the file when DeleteAll comes, so the row
    // itself must go and only b=2 remains. In "flushed after the wipe", the flush commits the wipe
    // first, and the later a=5 must survive it. Expected lists are in key order, as entries()
    // returns them.
    const std::vector<Case> cases = {
        {"one batch",
         {{Step::Set, "a", 1}, {Step::Set, "b", 2}, {Step::DeleteAll, ""}, {Step::Set, "c", 3}},
         {{"c", 3}}},
        {"flushed before the wipe",
         {{Step::Set, "a", 1}, {Step::Flush, ""}, {Step::DeleteAll, ""}, {Step::Set, "b", 2}},
         {{"b", 2}}},
        {"flushed after the wipe",
         {{Step::Set, "a", 1}, {Step::DeleteAll, ""}, {Step::Flush, ""}, {Step::Set, "a", 5}},
         {{"a", 5}}},
        {"new game keeps no_rating_save",
         {{Step::Set, "no_rating_save", 1},
          {Step::Set, "moneys_save", 900},
          {Step::Flush, ""},
          {Step::DeleteAll, ""},
          {Step::Set, "no_rating_save", 1}},
         {{"no_rating_save", 1}}},
        {"wipe twice", {{Step::Set, "a", 1}, {Step::DeleteAll, ""}, {Step::DeleteAll, ""}}, {}},
        {"wipe last", {{Step::Set, "a", 1}, {Step::Flush, ""}, {Step::DeleteAll, ""}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            auto store = openStore(dir / "save.db");
            // Puts a row in the file from an earlier run. No case expects it, so each case's
            // DeleteAll must also remove what this store did not set itself.
            store->SetInt("from_before", 9);
            store->close();
        }
        // Compares by position. A failed ASSERT leaves only this lambda, so the test still goes on
        // to the reopened store.
        auto check = [&](const tv::SaveStore& store) {
            auto entries = store.entries();
            ASSERT_EQ(entries.size(), c.expected.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                EXPECT_EQ(entries[i].key, c.expected[i].first);
                EXPECT_EQ(store.GetInt(entries[i].key), c.expected[i].second);
            }
        };
        {
            auto store = openStore(dir / "save.db");
            for (const Step& s : c.steps) {
                if (s.kind == Step::Set) store->SetInt(s.key, s.value);
                if (s.kind == Step::DeleteAll) store->DeleteAll();
                if (s.kind == Step::Flush) store->flush();
            }
            // Checks the view in memory first; the same check after reopening shows that the file
            // received the changes in the same order.
            check(*store);
        }
        auto reopened = openStore(dir / "save.db");
        check(*reopened);
    }
}

TEST(SaveStore, TheFileHoldsTheDocumentedSchema) {
    TempDir dir;
    {
        auto store = openStore(dir / "save.db");
        store->SetInt("i", -5);
        store->SetFloat("f", 0.25f);
        store->SetString("s", "text");
        store->flush();
    }
    // Opened after the store is gone, so these queries see the finished file through a separate
    // connection.
    SqliteFile file(dir / "save.db");
    // A TEXT primary key makes SQLite add an index of its own named sqlite_autoindex_..., which
    // the filter leaves out.
    EXPECT_EQ(file.rows("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"),
              (std::vector<std::vector<std::string>>{{"table", "store"}}));
    // cid, name, declared type, not null, default, primary key
    EXPECT_EQ(file.rows("PRAGMA table_info(store)"),
              (std::vector<std::vector<std::string>>{{"0", "key", "TEXT", "0", "NULL", "1"},
                                                     {"1", "type", "TEXT", "1", "NULL", "0"},
                                                     {"2", "value", "", "0", "NULL", "0"}}));
    // The value column has no declared type, so typeof shows what was really stored. 0.25 is exact
    // in binary and prints without rounding digits.
    EXPECT_EQ(file.rows("SELECT key, type, typeof(value), value FROM store ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"f", "float", "real", "0.25"},
                                                     {"i", "int", "integer", "-5"},
                                                     {"s", "string", "text", "text"}}));
    // WAL mode is recorded in the database file, so a new connection sees the mode the store
    // chose.
    EXPECT_EQ(file.rows("PRAGMA journal_mode"), (std::vector<std::vector<std::string>>{{"wal"}}));
    // exec returns an empty string on success, so any text here means the row was refused.
    EXPECT_NE(file.exec("INSERT INTO store VALUES ('b', 'bool', 1)"), "")
        << "the CHECK on type must be part of the table";
}

TEST(SaveStore, ReadsAFileWrittenByAnotherTool) {
    TempDir dir;
    {
        SqliteFile file(dir / "save.db");
        // SQLite keeps no NaN: it stores one as NULL. A NULL of type 'float' must therefore load
        // as NaN, not as an error or a missing key, and the 'language' row checks that.
        ASSERT_EQ(file.exec("CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK "
                            "(type IN ('int','float','string')), value);"
                            "INSERT INTO store VALUES ('GameQuality', 'int', 2), "
                            "('GameSoundVolume', 'float', 0.5), ('playername_save', 'string', "
                            "'Ivan'), ('language', 'float', NULL)"),
                  "");
    }
    QuietLog log;
    auto store = openStore(dir / "save.db", &log);
    EXPECT_EQ(log.errors(), 0u);
    EXPECT_EQ(store->GetInt("GameQuality"), 2);
    EXPECT_EQ(store->GetFloat("GameSoundVolume"), 0.5f);
    EXPECT_EQ(store->GetString("playername_save"), "Ivan");
    EXPECT_TRUE(std::isnan(store->GetFloat("language")));
}

TEST(SaveStore, AnEmptyOrMissingFileGivesAnEmptyStore) {
    // The first round has no file at all, the second a file of zero bytes, which SQLite accepts as
    // an empty database.
    for (bool create : {false, true}) {
        TempDir dir;
        if (create) writeFile(dir / "save.db", "");
        QuietLog log;
        auto store = openStore(dir / "save.db", &log);
        EXPECT_TRUE(store->entries().empty());
        EXPECT_EQ(log.errors(), 0u);
        // A file with this prefix would mean that the store took the empty file for a damaged one
        // and moved it aside.
        EXPECT_TRUE(filesStartingWith(dir.path(), "save.db.corrupt").empty());
        store->SetInt("a", 1);
        store->close();
        // The temporary store lives until the end of the full expression, so the Get runs before
        // it is destroyed.
        EXPECT_EQ(openStore(dir / "save.db")->GetInt("a"), 1);
    }
}

TEST(SaveStore, OpeningCreatesTheFolder) {
    TempDir dir;
    // Two levels are missing, "data" and "torvik", so creating just the last one would not be
    // enough.
    auto file = dir / "data/torvik/save.db";
    auto store = openStore(file);
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
    store->SetInt("a", 1);
    store->close();
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(SaveStore, SetsAfterCloseStayInMemory) {
    TempDir dir;
    auto store = openStore(dir / "save.db");
    store->SetInt("before", 1);
    store->close();
    // From here on there is nothing to write to: the Set changes memory only, and the flush and
    // second close must simply return.
    store->SetInt("after", 2);
    store->flush();
    store->close();
    EXPECT_EQ(store->GetInt("after"), 2);
    auto reopened = openStore(dir / "save.db");
    EXPECT_EQ(reopened->GetInt("before"), 1);
    EXPECT_FALSE(reopened->HasKey("after"));
}

TEST(SaveStore, AMemoryOnlyStoreWritesNothing) {
    auto store = openStore({});
    store->SetInt("a", 1);
    store->flush();
    EXPECT_EQ(store->GetInt("a"), 1);
    // Having no file is a chosen mode, not a write failure, so a flush must not raise this flag.
    EXPECT_FALSE(store->writeFailing());
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
}

/// Every change reads back from the trace as it was made, in order, whatever its key and text.
TEST(SaveStore, TheTraceHoldsEveryChangeAsMade) {
    TempDir dir;
    // The expected operations, filled in step with the calls on the store. Their time stays 0,
    // because the times in the trace are only checked for order.
    std::vector<tv::store::TraceOp> made;
    {
        tv::SaveStoreDef def{dir / "save.db"};
        def.trace = dir / "trace.txt";
        // Opened directly, since openStore has no parameter for the trace path.
        auto store = tv::SaveStore::open(def);
        for (const RoundTrip& r : kRoundTrips) {
            set(*store, r.key, r.value);
            made.push_back({0, false, r.key, r.value});
        }
        // Texts that need escaping in a format with spaces and lines. The second is a backslash
        // followed by "x41", and it must come back as those four characters, not as "A".
        for (const char* text : {"a b\\c\n", "\\x41", "tab\there\r\n\x7f end "}) {
            store->SetString("odd text", text);
            made.push_back({0, false, "odd text", std::string(text)});
        }
        store->DeleteAll();
        made.push_back({0, true, "", {}});
        store->SetInt("after", 3);
        made.push_back({0, false, "after", int32_t{3}});
    }
    // Read after the store's scope has ended. The lines below are views into this string, so it
    // must stay alive and unchanged.
    const std::string text = readFile(dir / "trace.txt");
    std::vector<std::string_view> lines;
    // Cuts the text at newlines and insists that the last line ends in one too. A raw newline
    // inside a value would give an extra line and fail the count below.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "the last line has no newline";
        lines.push_back(std::string_view(text).substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), made.size());
    int64_t last = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto op = tv::store::parseTraceLine(lines[i]);
        ASSERT_TRUE(op) << lines[i];
        // Times may be equal but must not go back, since two changes can fall on the same clock
        // reading.
        EXPECT_GE(op->ns, last);
        last = op->ns;
        EXPECT_EQ(op->deleteAll, made[i].deleteAll) << lines[i];
        if (made[i].deleteAll) continue;
        EXPECT_EQ(op->key, made[i].key) << lines[i];
        EXPECT_TRUE(sameValue(op->value, made[i].value)) << lines[i];
        // Writing the parsed operation again must give the identical line, so the parser and the
        // writer stay exact inverses.
        EXPECT_EQ(tv::store::traceLine(*op), lines[i]);
    }
    // Lines a tool cannot take for changes.
    for (const char* bad : {"", "12", "12 set k int", "12 set k int 1 2", "x set k int 1", "12 put k int 1",
                            "12 set k int 1.5", "12 set k float x", "12 set k bool 1", "12 set k\\x4 int 1",
                            "12 set k string \\q", "12 deleteall now"})
        EXPECT_FALSE(tv::store::parseTraceLine(bad)) << bad;
}

/// A trace that cannot be written costs only the trace.
TEST(SaveStore, AnUnwritableTraceIsLoggedAndTheStoreWorks) {
    TempDir dir;
    QuietLog log;
    tv::SaveStoreDef def{dir / "save.db", std::chrono::milliseconds(20), &log};
    // The folder is never created, so the trace cannot be opened, while the save file's own folder
    // exists.
    def.trace = dir / "no such folder" / "trace.txt";
    {
        auto store = tv::SaveStore::open(def);
        store->SetInt("a", 1);
    }
    // lineWith gives "" unless a single line holds all three parts, so the message must name the
    // path and also say what happens next.
    EXPECT_NE(log.lineWith({"trace file", "no such folder", "without a trace"}), "");
    EXPECT_EQ(openStore(dir / "save.db")->GetInt("a"), 1);
}

TEST(SaveStore, ManyKeysInOneBurst) {
    TempDir dir;
    {
        auto store = openStore(dir / "save.db");
        // There is no flush or close here: the store's destructor has to write whatever is still
        // pending.
        for (int i = 0; i < 10000; ++i) store->SetInt("key_" + std::to_string(i), i);
    }
    auto store = openStore(dir / "save.db");
    ASSERT_EQ(store->entries().size(), 10000u);
    // Samples 11 keys, 0, 997 and so on up to 9970; the entry count above covers the rest.
    for (int i = 0; i < 10000; i += 997) EXPECT_EQ(store->GetInt("key_" + std::to_string(i)), i);
}

TEST(SaveStore, DefaultPathFollowsXdgDataHome) {
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset and falls back to the home folder,
    // because the XDG rules accept absolute paths only.
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/p", "/data/xdg/torvik/save.db"},
        {nullptr, "/home/p", "/home/p/.local/share/torvik/save.db"},
        {"", "/home/p", "/home/p/.local/share/torvik/save.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/torvik/save.db"},
    };
    // Copies the text, because a later setenv may invalidate the pointer from getenv. nullopt
    // keeps "unset" apart from "set but empty".
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) {
            setenv(name, v->c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    // The environment belongs to the whole process, so both variables are put back for later
    // tests. The loop uses EXPECT, which does not return early and so cannot skip the restore.
    auto xdg = saved("XDG_DATA_HOME");
    auto home = saved("HOME");
    for (const auto& c : cases) {
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", c.home, 1);
        EXPECT_EQ(tv::defaultSavePath(), c.expected) << (c.xdg ? c.xdg : "unset");
    }
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
