/*
 * Judges the save a killed run left behind against the trace of store changes that run logged.
 * readTrace and readSaveFile turn the two files into plain data and gather what they could not
 * accept as lines of text, which checkKilledSave then reports as failures. It replays the trace up
 * to a cutoff, compares key by key, and only when nothing has failed asks matchesAMoment whether
 * the file as a whole equals one state of the run. valueIn, same and sameValue give these
 * comparisons one idea of a missing key and of an equal value.
 */
#include "killpoints/store_check.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace killpoints {
namespace fs = std::filesystem;

Trace readTrace(const fs::path& file) {
    Trace trace;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto op = tv::store::parseTraceLine(line)) {
            trace.ops.push_back(std::move(*op));
        } else {
            trace.bad.push_back(file.string() + ":" + std::to_string(number) + ": not a trace line: " + line);
        }
    }
    return trace;
}

namespace {

struct Db {
    sqlite3* db = nullptr;
    // A failed open can still hand back a connection that needs closing, and closing null does
    // nothing, so the destructor fits both cases. Declared before the statements, the connection
    // is destroyed after them.
    ~Db() { sqlite3_close_v2(db); }
};
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

std::string text(sqlite3_stmt* stmt, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its size. It keeps embedded zero bytes; an SQL NULL becomes an empty string.
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

}  // namespace

SaveFile readSaveFile(const fs::path& file) {
    SaveFile save;
    save.exists = fs::exists(file);
    if (!save.exists) return save;
    Db db;
    // Without SQLITE_OPEN_CREATE a missing file is an error rather than a new empty save. Write
    // access lets SQLite recover a WAL left by the killed run.
    if (sqlite3_open_v2(file.c_str(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        save.faults.push_back("cannot open " + file.string() + ": " + sqlite3_errmsg(db.db));
        return save;
    }
    sqlite3_busy_timeout(db.db, 5000);
    {
        Statement check;
        if (sqlite3_prepare_v2(db.db, "PRAGMA integrity_check", -1, &check.stmt, nullptr) != SQLITE_OK) {
            save.faults.push_back(std::string("integrity_check cannot run: ") + sqlite3_errmsg(db.db));
            return save;
        }
        while (sqlite3_step(check.stmt) == SQLITE_ROW) {
            // A sound file gives the single row ok; a damaged one gives a row per problem, joined
            // here with semicolons, so only exactly ok passes in checkKilledSave.
            save.integrity += (save.integrity.empty() ? "" : "; ") + text(check.stmt, 0);
        }
        if (save.integrity.empty()) save.integrity = std::string("no answer: ") + sqlite3_errmsg(db.db);
    }
    Statement table;
    sqlite3_prepare_v2(db.db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'store'", -1, &table.stmt,
                       nullptr);
    // A file killed before the game made its table holds no values yet.
    if (!table.stmt || sqlite3_step(table.stmt) != SQLITE_ROW) return save;

    Statement rows;
    if (sqlite3_prepare_v2(db.db, "SELECT key, type, value FROM store", -1, &rows.stmt, nullptr) != SQLITE_OK) {
        save.faults.push_back(std::string("cannot read the store table: ") + sqlite3_errmsg(db.db));
        return save;
    }
    int rc;
    while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        const std::string key = text(rows.stmt, 0), type = text(rows.stmt, 1);
        // Asked before the value is read, since SQLite leaves the type undefined once a conversion
        // has taken place.
        const int storage = sqlite3_column_type(rows.stmt, 2);
        if (type == "int" && storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(rows.stmt, 2);
            // An integer outside 32 bits must not be cut down silently: 2147483648 narrows to
            // -2147483648, differs from the original and falls through to the fault below.
            if (v == static_cast<int32_t>(v)) {
                save.rows[key] = static_cast<int32_t>(v);
                continue;
            }
        } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            save.rows[key] = static_cast<float>(sqlite3_column_double(rows.stmt, 2));
            continue;
        } else if (type == "string" && storage == SQLITE_TEXT) {
            save.rows[key] = text(rows.stmt, 2);
            continue;
        }
        save.faults.push_back("row '" + key + "' of type '" + type + "' holds a value of SQLite type " +
                              std::to_string(storage));
    }
    // The loop ends on any code but SQLITE_ROW, and only SQLITE_DONE means that the last row was
    // reached.
    if (rc != SQLITE_DONE) save.faults.push_back(std::string("reading the rows failed: ") + sqlite3_errmsg(db.db));
    return save;
}

void copySave(const fs::path& from, const fs::path& to) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path source = from.string() + suffix;
        const fs::path target = to.string() + suffix;
        std::error_code ec;
        // A stale companion beside the target, such as an old -wal, would be taken as part of the
        // new copy, so the target goes first even when the source has no such file. copy_file also
        // refuses to overwrite by default.
        fs::remove(target, ec);
        if (fs::exists(source)) fs::copy_file(source, target, ec);
    }
}

bool sameValue(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        // Bits are compared so that 0.0 and -0.0 count as different, which == would miss, while
        // two NaNs count as equal whatever their bits.
        return (std::isnan(*f) && std::isnan(g)) || std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(g);
    }
    return a == b;
}

std::string describe(const std::optional<StoreValue>& value) {
    if (!value) return "(missing)";
    std::ostringstream out;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) out << "int " << v;
            if constexpr (std::is_same_v<T, float>) {
                char buffer[32];
                out << "float " << std::string_view(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
            }
            if constexpr (std::is_same_v<T, std::string>) out << "string \"" << v << "\"";
        },
        *value);
    return out.str();
}

namespace {

std::optional<StoreValue> valueIn(const StoreState& state, const std::string& key) {
    auto it = state.find(key);
    return it == state.end() ? std::nullopt : std::optional<StoreValue>(it->second);
}

bool same(const std::optional<StoreValue>& a, const std::optional<StoreValue>& b) {
    return a.has_value() == b.has_value() && (!a || sameValue(*a, *b));
}

void apply(StoreState& state, const TraceOp& op) {
    if (op.deleteAll) {
        state.clear();
    } else {
        state.insert_or_assign(op.key, op.value);
    }
}

/// Whether the file equals the store after some change from `first` on: changes reach the file
/// in whole commits of consecutive changes, so a file between two such moments is torn.
bool matchesAMoment(const std::vector<TraceOp>& ops, size_t first, StoreState state, const StoreState& file) {
    std::set<std::string> keys;
    for (const auto& [key, value] : file) keys.insert(key);
    for (const auto& [key, value] : state) keys.insert(key);
    for (size_t i = first; i < ops.size(); ++i) {
        if (!ops[i].deleteAll) keys.insert(ops[i].key);
    }
    // Number of keys on which the replayed state and the file disagree, a missing value included.
    // Keeping it up to date spares a comparison of the whole maps after each change.
    size_t differing = 0;
    for (const std::string& key : keys) differing += !same(valueIn(state, key), valueIn(file, key));
    for (size_t i = first;; ++i) {
        if (differing == 0) return true;
        if (i == ops.size()) return false;
        const TraceOp& op = ops[i];
        if (op.deleteAll) {
            // Rare: count again from scratch.
            state.clear();
            differing = 0;
            for (const std::string& key : keys) differing += !same(std::nullopt, valueIn(file, key));
            continue;
        }
        const auto inFile = valueIn(file, op.key);
        const bool before = same(valueIn(state, op.key), inFile);
        state.insert_or_assign(op.key, op.value);
        const bool after = same(valueIn(state, op.key), inFile);
        // If the file holds a = 2 and the state goes from a = 1 to a = 2, before is false and
        // after true, so the count drops by one; a step away from the file's value raises it.
        differing = differing + (before && !after) - (!before && after);
    }
}

/// When the key last changed among the first `count` changes.
int64_t lastChange(const Trace& trace, const std::string& key, size_t count) {
    for (size_t i = count; i-- > 0;) {
        if (trace.ops[i].deleteAll || trace.ops[i].key == key) return trace.ops[i].ns;
    }
    return 0;
}

}  // namespace

StoreState applied(StoreState state, const std::vector<TraceOp>& ops) {
    for (const TraceOp& op : ops) apply(state, op);
    return state;
}

std::vector<std::string> differences(const StoreState& expected, const StoreState& got, const std::string& where) {
    std::set<std::string> keys;
    for (const auto& [key, value] : expected) keys.insert(key);
    for (const auto& [key, value] : got) keys.insert(key);
    std::vector<std::string> out;
    for (const std::string& key : keys) {
        const auto want = valueIn(expected, key), have = valueIn(got, key);
        if (!same(want, have)) {
            out.push_back(where + ": '" + key + "' is " + describe(have) + ", expected " + describe(want));
        }
    }
    return out;
}

KillCheck checkKilledSave(const Trace& trace, const SaveFile& file, int64_t killNs, int64_t marginNs) {
    KillCheck result;
    result.failures = trace.bad;
    result.failures.insert(result.failures.end(), file.faults.begin(), file.faults.end());
    if (file.exists && file.integrity != "ok") result.failures.push_back("integrity_check says: " + file.integrity);

    // With a kill at 900 ms and a margin of 200 ms the cutoff is 700 ms: a change at exactly 700
    // is due, one at 701 may or may not have reached the file.
    const int64_t cutoff = killNs - marginNs;
    // The store as it stood at the cutoff: what the file must hold at least.
    StoreState due;
    size_t first = 0;
    bool clearedBefore = false;
    // Stops at the first change after the cutoff, so the trace must be in time order; first then
    // splits it into due and optional changes for the rest of the check.
    for (; first < trace.ops.size() && trace.ops[first].ns <= cutoff; ++first) {
        apply(due, trace.ops[first]);
        clearedBefore = clearedBefore || trace.ops[first].deleteAll;
    }
    // What later changes may have put there instead.
    std::map<std::string, std::vector<StoreValue>> later;
    bool clearedLater = false;
    for (size_t i = first; i < trace.ops.size(); ++i) {
        if (trace.ops[i].deleteAll) {
            clearedLater = true;
        } else {
            later[trace.ops[i].key].push_back(trace.ops[i].value);
        }
    }
    std::set<std::string> keys;
    for (const TraceOp& op : trace.ops) {
        if (!op.deleteAll) keys.insert(op.key);
    }
    for (const auto& [key, value] : file.rows) keys.insert(key);
    for (const std::string& key : keys) {
        const auto want = valueIn(due, key), have = valueIn(file.rows, key);
        bool setBefore = want.has_value();
        if (!setBefore && clearedBefore) {
            // Deleted before the cutoff: its absence is checked too, if it had been set.
            for (size_t i = 0; i < first && !setBefore; ++i) setBefore = !trace.ops[i].deleteAll && trace.ops[i].key == key;
        }
        result.valuesChecked += setBefore;
        if (same(want, have) || (!have && clearedLater)) continue;
        bool setLater = false;
        if (have) {
            for (const StoreValue& v : later[key]) setLater = setLater || sameValue(v, *have);
        }
        if (setLater) continue;
        result.failures.push_back("'" + key + "' is " + describe(have) + " in the file, expected " + describe(want) +
                                  (later.count(key) || clearedLater ? " or a later change" : "") +
                                  (setBefore ? " (set " + std::to_string((cutoff - lastChange(trace, key, first)) / 1'000'000) +
                                                   " ms before the cutoff)"
                                             : ""));
    }
    // Keys can each pass while the whole does not. With a = 1 and b = 1 due and later changes a =
    // 2, then b = 2, a file of a = 1, b = 2 matches none of the moments (1,1), (2,1) and (2,2).
    if (result.failures.empty() && !matchesAMoment(trace.ops, first, due, file.rows)) {
        result.failures.push_back("the file holds every due value but matches no moment of the run: a commit was torn");
    }
    return result;
}

}  // namespace killpoints
