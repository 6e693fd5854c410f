#pragma once
// Helpers of the SaveStore tests: direct SQLite access to the file, log inspection, and
// the ways of making the disk refuse writes.
#include <sqlite3.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/store/save_store.h"

namespace tvtest {

/// A connection of the test's own, to look at or to build a file the way any tool would.
class SqliteFile {
public:
    explicit SqliteFile(const std::filesystem::path& file);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    /// Runs the statements; returns the error message, empty on success.
    std::string exec(const std::string& sql);
    /// Every row of a query, each column as text ("NULL" for null).
    std::vector<std::vector<std::string>> rows(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
};

/// A log that keeps its lines quietly.
struct QuietLog : tv::Log {
    QuietLog() { setEcho(false); }
    size_t errors() const;
    /// The first line that contains every one of `parts`, or empty.
    std::string lineWith(const std::vector<std::string>& parts) const;
};

std::unique_ptr<tv::SaveStore> openStore(
    const std::filesystem::path& file, tv::Log* log = nullptr,
    std::chrono::milliseconds interval = std::chrono::milliseconds(20));

/// Files of `folder` whose names start with `prefix`.
std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder,
                                                     const std::string& prefix);
/// The moved-aside copies of `file` itself, without their -wal and -shm companions.
std::vector<std::filesystem::path> corruptCopies(const std::filesystem::path& file);

/// Makes permission bits bind the calling thread (and the threads it starts) even as root,
/// by lowering CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH; restores them when it goes away.
class PermissionsBind {
public:
    PermissionsBind();
    ~PermissionsBind();
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;
    /// False when permissions cannot be made to bind here (the test should skip).
    bool works(const std::filesystem::path& readOnlyFolder) const;

private:
    bool lowered_ = false;
    unsigned saved_[2] = {0, 0};
};

void setReadOnly(const std::filesystem::path& folder, bool readOnly);

/// Lock forms other programs hold: a writer in a rollback-journal file, and a WAL file held in
/// exclusive locking mode.
inline constexpr const char* kLocks[] = {
    "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE;",
    "PRAGMA journal_mode=WAL; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;",
};

/// Another process that holds `file` with `lockSql` for `hold` from construction on; the
/// destructor waits for it to let go.
class LockHolder {
public:
    LockHolder(const std::filesystem::path& file, const std::string& lockSql,
               std::chrono::milliseconds hold);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    /// False when the other process could not take the lock.
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

}  // namespace tvtest
