#pragma once
// Reading a save file at open, and moving a file that is not a valid store out of the way.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/save_store.h"

namespace tv::store {

enum class LoadStatus {
    Loaded,      ///< a valid store (possibly empty)
    Missing,     ///< no file yet
    Corrupt,     ///< not a valid store: move it aside, start empty
    Unreadable,  ///< locked, or an I/O or permission fault: play without saving, never write it
};

struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    /// Why the file is corrupt or unreadable, for the log.
    std::string reason;
    std::vector<StoreEntry> entries;
    /// SQLite needed write access to read the file (a journal to roll back, a -shm to make).
    bool readOnlyRefused = false;
    /// Unreadable because another program still held the file locked after the wait.
    bool locked = false;
    /// Rows another tool wrote in a form the store does not write, each saying what it holds.
    /// They are left out (their keys read as missing) and stay in the file.
    std::vector<std::string> odd;
};

/// Reads and checks the whole file: SQLite integrity, the exact schema and every row. Waits up
/// to `lockWait` for a lock another program holds.
LoadResult loadStoreFile(const std::filesystem::path& file, std::chrono::milliseconds lockWait);

/// Why the game may not write `file` (or make its companions next to it); empty when it may.
std::string whyNotWritable(const std::filesystem::path& file);

/// Moves a corrupt save file and its -wal, -shm and -journal companions to
/// "<file>.corrupt-YYYYMMDD-HHMMSS[-N]" in the same folder. Never replaces an existing file.
class Quarantine {
public:
    explicit Quarantine(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    const std::filesystem::path& target() const { return target_; }
    bool done() const { return done_; }
    /// Moves whatever is still at the old name. Safe to call again after a failure.
    bool moveAside(std::string& error);

private:
    void chooseTarget();

    std::filesystem::path file_;
    std::filesystem::path target_;
    bool movedAny_ = false;
    bool done_ = false;
};

}  // namespace tv::store
