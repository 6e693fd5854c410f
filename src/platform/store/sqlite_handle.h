#pragma once
// Small owning handles over the SQLite C API. Only src/platform/store includes sqlite3.h.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tv::store {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

/// The schema of the file, an external interface: keep it byte for byte.
inline constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS store(key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK (type IN ('int','float','string')), value)";

/// The result code and message of a failed call.
struct SqlError {
    int code = SQLITE_OK;
    std::string message;
    explicit operator bool() const { return code != SQLITE_OK; }
};

/// Opens `file` with `flags`; on failure `db` is null and the error says why.
inline SqlError openDb(const std::filesystem::path& file, int flags, Db& db) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    db.reset(raw);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(raw, 1);
        return {};
    }
    SqlError err{rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    db.reset();
    return err;
}

inline SqlError lastError(sqlite3* db, int rc) { return {rc, sqlite3_errmsg(db)}; }

inline SqlError prepare(sqlite3* db, std::string_view sql, Stmt& stmt) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    stmt.reset(raw);
    return rc == SQLITE_OK ? SqlError{} : lastError(db, rc);
}

/// Runs statements that return no rows the caller needs.
inline SqlError exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? SqlError{} : lastError(db, rc);
}

inline std::string_view columnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col)))
                : std::string_view();
}

}  // namespace tv::store
