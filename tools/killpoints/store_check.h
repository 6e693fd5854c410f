#pragma once
// What a killed run must have left in its save, judged from its store trace: read with SQLite
// directly, as any other tool would, never through the game's own loader.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/store_trace.h"

namespace killpoints {

using tv::StoreValue;
using tv::store::TraceOp;
/// Every key of a store with its value.
using StoreState = std::map<std::string, StoreValue>;

/// The changes of a trace file in their order; lines that are not trace lines are named in
/// `bad` (a trace the game wrote has none).
struct Trace {
    std::vector<TraceOp> ops;
    std::vector<std::string> bad;
};
Trace readTrace(const std::filesystem::path& file);

struct SaveFile {
    bool exists = false;
    /// The answer of PRAGMA integrity_check, "ok" for a sound file.
    std::string integrity;
    StoreState rows;
    /// Why the file could not be read, and rows that are not of a kind the game writes.
    std::vector<std::string> faults;
};
/// Reads `file` (and its -wal) with a connection of its own; opening may recover the WAL, so
/// pass a copy where the game is to see the file as it was left.
SaveFile readSaveFile(const std::filesystem::path& file);

/// Copies a save and its -wal and -shm companions as they are.
void copySave(const std::filesystem::path& from, const std::filesystem::path& to);

struct KillCheck {
    /// Keys whose value (or absence after a DeleteAll) the file had to hold.
    int valuesChecked = 0;
    std::vector<std::string> failures;
};
/// Checks that `file` holds every change made more than `margin` before `killNs`: each key has
/// the value of its last change before then, or of a later one. The file must also equal the
/// store at one moment of the run (commits are whole), and hold no value the trace never had.
KillCheck checkKilledSave(const Trace& trace, const SaveFile& file, int64_t killNs, int64_t marginNs);

/// `state` with the changes of `ops` made to it.
StoreState applied(StoreState state, const std::vector<TraceOp>& ops);

/// Keys whose value differs between `expected` and `got`, each as one line naming `where`.
std::vector<std::string> differences(const StoreState& expected, const StoreState& got, const std::string& where);

bool sameValue(const StoreValue& a, const StoreValue& b);
std::string describe(const std::optional<StoreValue>& value);

}  // namespace killpoints
