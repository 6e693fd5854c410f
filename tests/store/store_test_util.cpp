/*
 * Gives the store tests a second way to look at the save file and ways to make writing it fail.
 * Queries run on a separate SQLite connection and come back as text, so a test can compare whole
 * tables at once. Write failures come from a read-only folder, with the root overrides lowered for
 * the thread, or from a forked process that holds a database lock. Both are scoped objects: the
 * capabilities return, and the lock process is waited for, in the destructor.
 */
#include "store/store_test_util.h"

#include <linux/capability.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace tvtest {
namespace fs = std::filesystem;

SqliteFile::SqliteFile(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    // The store's writer may hold the file for a moment (making it, committing).
    sqlite3_busy_timeout(db_, 5000);
}

SqliteFile::~SqliteFile() { sqlite3_close(db_); }

std::string SqliteFile::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return {};
    // The message is allocated by SQLite, so it is copied before sqlite3_free releases it.
    std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    return text;
}

std::vector<std::vector<std::string>> SqliteFile::rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        // A statement that cannot be prepared becomes a single row with one "error: ..." cell, so
        // a failed comparison prints the reason.
        out.push_back({"error: " + std::string(sqlite3_errmsg(db_))});
        return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            // The byte count keeps text with embedded NULs whole. A null column and the text
            // 'NULL' look the same in the result.
            row.push_back(
                text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c)))
                     : "NULL");
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return out;
}

size_t QuietLog::errors() const {
    auto all = lines();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const tv::LogLine& l) {
        return l.level == tv::LogLevel::Error;
    }));
}

std::string QuietLog::lineWith(const std::vector<std::string>& parts) const {
    for (const tv::LogLine& line : lines()) {
        if (std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
                return line.text.find(part) != std::string::npos;
            })) {
            return line.text;
        }
    }
    return {};
}

std::unique_ptr<tv::SaveStore> openStore(const fs::path& file, tv::Log* log,
                                         std::chrono::milliseconds interval) {
    tv::SaveStoreDef def;
    def.file = file;
    def.log = log;
    def.flushInterval = interval;
    return tv::SaveStore::open(def);
}

std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<fs::path> corruptCopies(const fs::path& file) {
    std::vector<fs::path> out;
    for (const fs::path& p :
         filesStartingWith(file.parent_path(), file.filename().string() + ".corrupt-")) {
        std::string name = p.filename().string();
        bool companion = false;
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::string_view s(suffix);
            // For example, "save.db.corrupt-1-wal" ends in "-wal" and is left out, while
            // "save.db.corrupt-1" is kept.
            companion = companion || (name.size() > s.size() &&
                                      name.compare(name.size() - s.size(), s.size(), s) == 0);
        }
        if (!companion) out.push_back(p);
    }
    return out;
}

namespace {
// Both capability numbers are below 32, so their bits are in the first of the two data words.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(bool set, __user_cap_data_struct (&data)[2]) {
    // Version 3 of the interface uses two 32-bit words per set, hence the array of two. Pid 0
    // means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
}  // namespace

PermissionsBind::PermissionsBind() {
    __user_cap_data_struct data[2]{};
    if (!capabilities(false, data)) return;
    saved_[0] = data[0].effective;
    if ((data[0].effective & kOverrides) == 0) return;
    // Only the effective set is lowered. The permitted set keeps the bits, which is what lets the
    // destructor raise them again.
    data[0].effective &= ~kOverrides;
    lowered_ = capabilities(true, data);
}

PermissionsBind::~PermissionsBind() {
    if (!lowered_) return;
    // Capabilities belong to a thread, so this must run on the thread that constructed the object.
    __user_cap_data_struct data[2]{};
    capabilities(false, data);
    data[0].effective = saved_[0];
    capabilities(true, data);
}

// Expects a folder that is already read-only and tries to create a file there. A refusal means
// that permissions bind.
bool PermissionsBind::works(const fs::path& readOnlyFolder) const {
    fs::path probe = readOnlyFolder / "probe";
    bool created = std::ofstream(probe).good();
    std::error_code ec;
    fs::remove(probe, ec);
    return !created;
}

void setReadOnly(const fs::path& folder, bool readOnly) {
    fs::permissions(folder,
                    readOnly ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all,
                    fs::perm_options::replace);
}

LockHolder::LockHolder(const fs::path& file, const std::string& lockSql,
                       std::chrono::milliseconds hold) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(ready[0]);
        {
            // This scope closes the connection before _exit, which runs no destructors. _exit also
            // keeps the forked copy from running the test program's exit handlers.
            SqliteFile db(file);
            const bool locked = db.exec(lockSql).empty();
            (void)!write(ready[1], locked ? "k" : "x", 1);
            std::this_thread::sleep_for(hold);
            db.exec("ROLLBACK");
        }
        _exit(0);
    }
    // With the parent's write end closed, a child that dies without reporting gives end of file at
    // once instead of using up the 20 seconds.
    close(ready[1]);
    char byte = 0;
    pollfd wait{ready[0], POLLIN, 0};
    locked_ = pid_ > 0 && poll(&wait, 1, 20000) == 1 && read(ready[0], &byte, 1) == 1 && byte == 'k';
    close(ready[0]);
}

LockHolder::~LockHolder() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
}

}  // namespace tvtest
