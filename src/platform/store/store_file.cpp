#include "platform/store/store_file.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <strings.h>

#include "platform/store/sqlite_handle.h"

namespace tv::store {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};

LoadResult fail(LoadStatus status, std::string reason) { return {status, std::move(reason), {}}; }

/// Damage that SQLite reports when it reads the file means the file is not a store;
/// anything else (permissions, I/O, a lock held elsewhere) is a fault of the machine.
LoadResult sqlFailure(const SqlError& err, std::string_view during) {
    int primary = err.code & 0xff;
    bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ||
                   err.code == SQLITE_IOERR_SHORT_READ;
    LoadResult result = fail(damaged ? LoadStatus::Corrupt : LoadStatus::Unreadable,
                             std::string(during) + ": " + err.message);
    result.readOnlyRefused = primary == SQLITE_READONLY;
    return result;
}

bool sameTypeName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

LoadResult checkIntegrity(sqlite3* db) {
    Stmt stmt;
    if (auto err = prepare(db, "PRAGMA integrity_check(1)", stmt)) {
        return sqlFailure(err, "integrity check");
    }
    int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return sqlFailure(lastError(db, rc), "integrity check");
    std::string verdict(columnText(stmt.get(), 0));
    if (verdict == "ok") return {LoadStatus::Loaded, {}, {}};
    // The verdict spans lines; the log wants one.
    for (char& c : verdict) c = c == '\n' ? ' ' : c;
    return fail(LoadStatus::Corrupt, "integrity check: " + verdict);
}

/// Loaded when the table is exactly as documented, Missing when the file has no tables at all.
LoadResult checkSchema(sqlite3* db) {
    Stmt stmt;
    if (auto err = prepare(db, "SELECT type FROM sqlite_master WHERE name = 'store'", stmt)) {
        return sqlFailure(err, "reading the schema");
    }
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) {
        Stmt count;
        if (auto err =
                prepare(db,
                        "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' "
                        "ESCAPE '\\'",
                        count)) {
            return sqlFailure(err, "reading the schema");
        }
        rc = sqlite3_step(count.get());
        if (rc != SQLITE_ROW) return sqlFailure(lastError(db, rc), "reading the schema");
        // An empty database is a fresh store; somebody else's database is not ours to write into.
        if (sqlite3_column_int(count.get(), 0) == 0) return {LoadStatus::Missing, {}, {}};
        return fail(LoadStatus::Corrupt, "it has other tables but no table store");
    }
    if (rc != SQLITE_ROW) return sqlFailure(lastError(db, rc), "reading the schema");
    if (std::string_view kind = columnText(stmt.get(), 0); kind != "table") {
        return fail(LoadStatus::Corrupt, "store is a " + std::string(kind) + ", not a table");
    }

    struct Column {
        const char* name;
        const char* type;
        bool notNull;
        int pk;
    };
    static constexpr Column kColumns[] = {
        {"key", "TEXT", false, 1}, {"type", "TEXT", true, 0}, {"value", "", false, 0}};
    if (auto err = prepare(db, "PRAGMA table_info(store)", stmt)) {
        return sqlFailure(err, "reading the schema");
    }
    std::string found;
    bool same = true;
    size_t index = 0;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::string_view name = columnText(stmt.get(), 1);
        std::string_view type = columnText(stmt.get(), 2);
        bool notNull = sqlite3_column_int(stmt.get(), 3) != 0;
        int pk = sqlite3_column_int(stmt.get(), 5);
        found += (found.empty() ? "" : ", ") + std::string(name) + (type.empty() ? "" : " ") +
                 std::string(type);
        same = same && index < std::size(kColumns) && name == kColumns[index].name &&
               sameTypeName(type, kColumns[index].type) && notNull == kColumns[index].notNull &&
               pk == kColumns[index].pk;
        ++index;
    }
    if (rc != SQLITE_DONE) return sqlFailure(lastError(db, rc), "reading the schema");
    if (!same || index != std::size(kColumns)) {
        return fail(LoadStatus::Corrupt, "table store has columns (" + found +
                                             ") instead of (key TEXT, type TEXT, value)");
    }
    return {LoadStatus::Loaded, {}, {}};
}

/// Decodes one row; on a bad row `why` says what is wrong.
bool decodeRow(sqlite3_stmt* stmt, StoreEntry& entry, std::string& why) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
        why = "a row has a key that is not text";
        return false;
    }
    entry.key = columnText(stmt, 0);
    std::string_view type = columnText(stmt, 1);
    int valueType = sqlite3_column_type(stmt, 2);
    if (type == "int" && valueType == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            entry.value = static_cast<int32_t>(v);
            return true;
        }
    } else if (type == "float" && valueType == SQLITE_NULL) {
        // SQLite stores a NaN as NULL.
        entry.value = std::numeric_limits<float>::quiet_NaN();
        return true;
    } else if (type == "float" && valueType == SQLITE_FLOAT) {
        double v = sqlite3_column_double(stmt, 2);
        if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) {
            entry.value = static_cast<float>(v);
            return true;
        }
    } else if (type == "string" && valueType == SQLITE_TEXT) {
        entry.value = std::string(columnText(stmt, 2));
        return true;
    }
    static constexpr const char* kSqlTypes[] = {"an unknown", "an integer", "a real",
                                                "a text",     "a blob",     "a null"};
    why = "row '";
    why.append(entry.key).append("' of type '").append(type).append("' holds ");
    why.append(kSqlTypes[valueType >= 1 && valueType <= 5 ? valueType : 0]).append(" value");
    if (valueType == SQLITE_INTEGER || valueType == SQLITE_FLOAT) {
        why.append(" ").append(columnText(stmt, 2));
    }
    return false;
}

LoadResult readRows(sqlite3* db) {
    Stmt stmt;
    if (auto err = prepare(db, "SELECT key, type, value FROM store ORDER BY key", stmt)) {
        return sqlFailure(err, "reading the table");
    }
    LoadResult result{LoadStatus::Loaded, {}, {}};
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        StoreEntry entry;
        std::string why;
        if (!decodeRow(stmt.get(), entry, why)) return fail(LoadStatus::Corrupt, why);
        result.entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) return sqlFailure(lastError(db, rc), "reading the table");
    return result;
}

bool renameNoReplace(const fs::path& from, const fs::path& to, std::string& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Some file systems cannot refuse to replace atomically; check first instead.
    if (errno == EINVAL || errno == ENOSYS) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(to, ec))) {
            errno = EEXIST;
        } else if (std::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        }
    }
    error = "cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
    return false;
}

bool hasSqliteHeader(const fs::path& file, std::error_code& ec) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    char head[sizeof kMagic] = {};
    size_t got = std::fread(head, 1, sizeof head, in);
    std::fclose(in);
    return got == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
}

LoadResult readStore(const fs::path& file, int flags) {
    Db db;
    if (auto err = openDb(file, flags, db)) return sqlFailure(err, "opening");
    sqlite3_busy_timeout(db.get(), 1000);
    LoadResult result = checkIntegrity(db.get());
    if (result.status != LoadStatus::Loaded) return result;
    result = checkSchema(db.get());
    if (result.status != LoadStatus::Loaded) return result;
    return readRows(db.get());
}

}  // namespace

LoadResult loadStoreFile(const fs::path& file) {
    std::error_code ec;
    fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            return fail(LoadStatus::Unreadable, ec.message());
        }
        return {LoadStatus::Missing, {}, {}};
    }
    if (!fs::is_regular_file(status)) return fail(LoadStatus::Unreadable, "not a regular file");
    uintmax_t size = fs::file_size(file, ec);
    if (ec) return fail(LoadStatus::Unreadable, ec.message());
    // SQLite reads an empty file as an empty database; skip it so that it never touches the
    // companions of a file that is not a store.
    if (size == 0) return {LoadStatus::Missing, {}, {}};
    if (!hasSqliteHeader(file, ec)) {
        if (ec) return fail(LoadStatus::Unreadable, ec.message());
        return fail(LoadStatus::Corrupt,
                    "file is not a database: it does not start with the SQLite header");
    }

    // Read-only, so that a damaged file and its -wal stay exactly as they are; read-write only
    // when SQLite must first roll back a journal left by a crash.
    LoadResult result = readStore(file, SQLITE_OPEN_READONLY);
    if (result.status == LoadStatus::Unreadable && result.readOnlyRefused) {
        result = readStore(file, SQLITE_OPEN_READWRITE);
    }
    return result;
}

Quarantine::Quarantine(fs::path file) : file_(std::move(file)) { chooseTarget(); }

void Quarantine::chooseTarget() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = file_.string() + ".corrupt-" + stamp;
    for (int n = 0;; ++n) {
        fs::path candidate = n == 0 ? base : base + "-" + std::to_string(n);
        bool taken = false;
        for (const char* suffix : kCompanions) {
            std::error_code ec;
            taken = taken || fs::exists(fs::symlink_status(candidate.string() + suffix, ec));
        }
        if (!taken) {
            target_ = candidate;
            return;
        }
    }
}

bool Quarantine::moveAside(std::string& error) {
    for (const char* suffix : kCompanions) {
        fs::path from = file_.string() + suffix;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        std::string why;
        if (!renameNoReplace(from, target_.string() + suffix, why)) {
            // Somebody took the name since it was chosen: pick another while nothing has moved.
            if (errno == EEXIST && !movedAny_) {
                chooseTarget();
                return moveAside(error);
            }
            error = why;
            return false;
        }
        movedAny_ = true;
    }
    done_ = true;
    return true;
}

}  // namespace tv::store
