#include "platform/store/store_file.h"

#include <cctype>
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
#include <unistd.h>

#include "platform/store/sqlite_handle.h"

namespace tv::store {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};

LoadResult outcome(LoadStatus status, std::string reason = {}) {
    LoadResult result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

/// Damage that SQLite reports when it reads the file means the file is not a store, and so does
/// a plain error: the statements are fixed, so only the file (a schema format this SQLite does
/// not know, a broken schema) can make them fail. Anything else (permissions, I/O, a lock held
/// elsewhere) is a fault of the machine.
LoadResult sqlFailure(const SqlError& err, std::string_view during) {
    int primary = err.code & 0xff;
    bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ||
                   primary == SQLITE_ERROR || err.code == SQLITE_IOERR_SHORT_READ;
    LoadResult result = outcome(damaged ? LoadStatus::Corrupt : LoadStatus::Unreadable,
                                std::string(during) + ": " + err.message);
    result.readOnlyRefused = primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN;
    result.locked = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    return result;
}

bool sameTypeName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

LoadResult checkIntegrity(sqlite3* db) {
    Stmt stmt;
    // The first statement reads the file: its failures are about reading, not about the verdict.
    if (auto err = prepare(db, "PRAGMA integrity_check(1)", stmt)) {
        return sqlFailure(err, "reading the file");
    }
    int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return sqlFailure(lastError(db, rc), "reading the file");
    std::string verdict(columnText(stmt.get(), 0));
    if (verdict == "ok") return outcome(LoadStatus::Loaded);
    // The verdict spans lines; the log wants one.
    for (char& c : verdict) c = c == '\n' ? ' ' : c;
    return outcome(LoadStatus::Corrupt, "integrity check: " + verdict);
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
        if (sqlite3_column_int(count.get(), 0) == 0) return outcome(LoadStatus::Missing);
        return outcome(LoadStatus::Corrupt, "it has other tables but no table store");
    }
    if (rc != SQLITE_ROW) return sqlFailure(lastError(db, rc), "reading the schema");
    if (std::string_view kind = columnText(stmt.get(), 0); kind != "table") {
        return outcome(LoadStatus::Corrupt, "store is a " + std::string(kind) + ", not a table");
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
        return outcome(LoadStatus::Corrupt, "table store has columns (" + found +
                                             ") instead of (key TEXT, type TEXT, value)");
    }
    return outcome(LoadStatus::Loaded);
}

const char* sqlTypeName(int valueType) {
    static constexpr const char* kNames[] = {"an unknown", "an integer", "a real",
                                             "a text",     "a blob",     "a null"};
    return kNames[valueType >= 1 && valueType <= 5 ? valueType : 0];
}

/// Decodes one row. A row the store would not have written (another tool's) is false, with
/// `odd` saying what it holds: its key then reads as missing, so its reader takes the key's
/// default, as it would for a value of another type.
bool decodeRow(sqlite3_stmt* stmt, StoreEntry& entry, std::string& odd) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
        odd = "a row with a key that is not text (" +
              std::string(sqlTypeName(sqlite3_column_type(stmt, 0))) + " value)";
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
    odd = "row '";
    odd.append(entry.key).append("' of type '").append(type).append("' holds ");
    odd.append(sqlTypeName(valueType)).append(" value");
    if (valueType == SQLITE_INTEGER || valueType == SQLITE_FLOAT) {
        odd.append(" ").append(columnText(stmt, 2));
    }
    return false;
}

LoadResult readRows(sqlite3* db) {
    Stmt stmt;
    if (auto err = prepare(db, "SELECT key, type, value FROM store ORDER BY key", stmt)) {
        return sqlFailure(err, "reading the table");
    }
    LoadResult result = outcome(LoadStatus::Loaded);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        StoreEntry entry;
        std::string odd;
        if (decodeRow(stmt.get(), entry, odd)) {
            result.entries.push_back(std::move(entry));
        } else {
            result.odd.push_back(std::move(odd));
        }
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

/// What makes the header unusable before SQLite is asked, empty when nothing does: another
/// kind of file, or versions this SQLite cannot read or write (a file it reads but may not
/// write would refuse every write for ever).
std::string headerFault(const fs::path& file, std::error_code& ec) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        ec = std::error_code(errno, std::generic_category());
        return {};
    }
    unsigned char head[100] = {};
    size_t got = std::fread(head, 1, sizeof head, in);
    std::fclose(in);
    if (got < sizeof kMagic || std::memcmp(head, kMagic, sizeof kMagic) != 0) {
        return "file is not a database: it does not start with the SQLite header";
    }
    if (got < sizeof head) return "file is not a database: its header is cut short";
    // Bytes 18 and 19 are the versions needed to write and to read the file: 1 rollback
    // journal, 2 write-ahead log. Bytes 44 to 47 are the schema format, 1 to 4 (0 when empty).
    const unsigned schema = unsigned(head[44]) << 24 | unsigned(head[45]) << 16 |
                            unsigned(head[46]) << 8 | head[47];
    if (head[19] > 2 || schema > 4) {
        return "unsupported file format: its header asks for a newer SQLite (read version " +
               std::to_string(head[19]) + ", schema format " + std::to_string(schema) + ")";
    }
    if (head[18] > 2) {
        return "its header asks for a newer SQLite to write it (write version " +
               std::to_string(head[18]) + "), so it could never be saved";
    }
    return {};
}

bool hasContent(const fs::path& file) {
    std::error_code ec;
    uintmax_t size = fs::file_size(file, ec);
    return !ec && size > 0;
}

/// A URI that opens `file` without locks, without its -shm and without its -wal.
std::string immutableUri(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    std::string uri = "file:";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : (ec ? file : absolute).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

LoadResult readStore(const fs::path& file, int flags, std::chrono::milliseconds lockWait) {
    Db db;
    if (auto err = openDb(file, flags, db)) return sqlFailure(err, "opening");
    sqlite3_busy_timeout(db.get(), static_cast<int>(lockWait.count()));
    LoadResult result = checkIntegrity(db.get());
    if (result.status != LoadStatus::Loaded) return result;
    result = checkSchema(db.get());
    if (result.status != LoadStatus::Loaded) return result;
    return readRows(db.get());
}

}  // namespace

LoadResult loadStoreFile(const fs::path& file, std::chrono::milliseconds lockWait) {
    std::error_code ec;
    fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            return outcome(LoadStatus::Unreadable, ec.message());
        }
        return outcome(LoadStatus::Missing);
    }
    if (!fs::is_regular_file(status)) return outcome(LoadStatus::Unreadable, "not a regular file");
    uintmax_t size = fs::file_size(file, ec);
    if (ec) return outcome(LoadStatus::Unreadable, ec.message());
    // SQLite reads an empty file as an empty database; skip it so that it never touches the
    // companions of a file that is not a store.
    if (size == 0) return outcome(LoadStatus::Missing);
    std::string fault = headerFault(file, ec);
    if (ec) return outcome(LoadStatus::Unreadable, ec.message());
    if (!fault.empty()) return outcome(LoadStatus::Corrupt, fault);

    // Read-only, so that a damaged file and its -wal stay exactly as they are; read-write only
    // when SQLite must first roll back a journal left by a crash or make the -shm of a WAL file.
    LoadResult result = readStore(file, SQLITE_OPEN_READONLY, lockWait);
    if (result.status != LoadStatus::Unreadable || !result.readOnlyRefused) return result;
    LoadResult readWrite = readStore(file, SQLITE_OPEN_READWRITE, lockWait);
    if (readWrite.status != LoadStatus::Unreadable || !readWrite.readOnlyRefused) return readWrite;
    // A folder the game may not write to: the file alone is the whole store when the game
    // closed it cleanly. A journal or a write-ahead log beside it holds changes the file lacks.
    if (hasContent(file.string() + "-journal") || hasContent(file.string() + "-wal")) {
        readWrite.reason += "; its journal cannot be read without write access to the folder";
        return readWrite;
    }
    return readStore(immutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, lockWait);
}

std::string whyNotWritable(const fs::path& file) {
    // Effective ids and capabilities, as SQLite's own open and create will meet them.
    auto denied = [](const fs::path& path, int mode) {
        return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? std::string()
                                                                          : std::strerror(errno);
    };
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (std::string why = denied(folder, W_OK | X_OK); !why.empty()) {
        return "the folder " + folder.string() + ": " + why;
    }
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    std::string why = denied(file, W_OK);
    return why.empty() ? why : "the file: " + why;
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
