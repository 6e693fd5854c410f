#include "platform/store/store_writer.h"

#include <algorithm>
#include <utility>

#include "platform/base/log.h"
#include "platform/store/sqlite_handle.h"

namespace tv::store {
namespace fs = std::filesystem;

namespace {
constexpr const char* kTypeNames[] = {"int", "float", "string"};
}

/// The writer's own connection with its statements prepared once.
class StoreWriter::Connection {
    using Row = std::pair<const std::string, StoreValue>;

public:
    bool open(const fs::path& file, std::string& error, std::string& note) {
        std::error_code ec;
        if (fs::path folder = file.parent_path(); !folder.empty()) {
            fs::create_directories(folder, ec);
            if (ec) {
                error = "cannot create the folder " + folder.string() + ": " + ec.message();
                return false;
            }
        }
        SqlError err = openDb(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db_);
        if (!err) err = setUp(note);
        if (err) {
            error = err.message;
            db_.reset();
            return false;
        }
        return true;
    }

    bool commit(const Unwritten& batch, std::string& error) {
        SqlError err = step(begin_.get());
        if (!err && batch.deleteAll) err = step(deleteAll_.get());
        // In key order, so that the b-trees are walked once from left to right.
        sorted_.clear();
        for (const auto& row : batch.values) sorted_.push_back(&row);
        std::sort(sorted_.begin(), sorted_.end(),
                  [](const Row* a, const Row* b) { return a->first < b->first; });
        size_t i = 0;
        // Many rows per statement: a step costs about as much as the rows it writes.
        for (; !err && i + kRowsPerStatement <= sorted_.size(); i += kRowsPerStatement) {
            for (size_t r = 0; r < kRowsPerStatement; ++r) {
                bind(upsertMany_.get(), r, *sorted_[i + r]);
            }
            err = step(upsertMany_.get());
        }
        for (; !err && i < sorted_.size(); ++i) {
            bind(upsertOne_.get(), 0, *sorted_[i]);
            err = step(upsertOne_.get());
        }
        if (!err) err = step(commit_.get());
        if (!err) return true;
        error = err.message;
        if (!sqlite3_get_autocommit(db_.get())) exec(db_.get(), "ROLLBACK");
        return false;
    }

private:
    SqlError setUp(std::string& note) {
        sqlite3* db = db_.get();
        sqlite3_busy_timeout(db, 200);
        // Before the switch to WAL too, so that making a new file does not sync as FULL.
        SqlError early = exec(db, "PRAGMA synchronous=NORMAL");
        if (early) return early;
        Stmt mode;
        SqlError err = prepare(db, "PRAGMA journal_mode=WAL", mode);
        if (err) return err;
        if (int rc = sqlite3_step(mode.get()); rc != SQLITE_ROW) return lastError(db, rc);
        // Without WAL (a file system without shared memory) commits are still atomic and
        // durable across a crash of the process, only slower.
        if (std::string_view got = columnText(mode.get(), 0); got != "wal") {
            note = "journal mode is " + std::string(got) + ", not wal";
        }
        mode.reset();
        if ((err = exec(db, "PRAGMA synchronous=NORMAL"))) return err;
        if ((err = exec(db, kCreateTableSql))) return err;
        if ((err = prepare(db, "BEGIN IMMEDIATE", begin_))) return err;
        if ((err = prepare(db, "COMMIT", commit_))) return err;
        if ((err = prepare(db, "DELETE FROM store", deleteAll_))) return err;
        if ((err = prepare(db, upsertSql(1), upsertOne_))) return err;
        return prepare(db, upsertSql(kRowsPerStatement), upsertMany_);
    }

    static std::string upsertSql(size_t rows) {
        std::string sql = "INSERT OR REPLACE INTO store(key, type, value) VALUES (?, ?, ?)";
        for (size_t r = 1; r < rows; ++r) sql += ", (?, ?, ?)";
        return sql;
    }

    SqlError step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SqlError{} : lastError(db_.get(), rc);
    }

    /// Binds one row as the `row`-th of the statement's rows.
    static void bind(sqlite3_stmt* stmt, size_t row, const Row& kv) {
        const auto& [key, value] = kv;
        int at = static_cast<int>(row) * 3;
        sqlite3_bind_text(stmt, at + 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, at + 2, kTypeNames[value.index()], -1, SQLITE_STATIC);
        if (const auto* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(stmt, at + 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_double(stmt, at + 3, static_cast<double>(*f));
        } else {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_text(stmt, at + 3, text.data(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
        }
    }

    static constexpr size_t kRowsPerStatement = 32;
    // Declared before the statements so that they are finalized before it closes.
    Db db_;
    Stmt begin_, commit_, deleteAll_, upsertOne_, upsertMany_;
    std::vector<const Row*> sorted_;
};

StoreWriter::StoreWriter(WriterDef def) : def_(std::move(def)) {
    if (def_.quarantine && !def_.quarantine->done()) {
        // open() has logged why the corrupt file could not be moved; keep trying quietly.
        failing_ = true;
        retry_ = true;
        nextRetry_ = Clock::now() + kRetryInterval;
    }
    thread_ = std::thread([this] { run(); });
}

StoreWriter::~StoreWriter() { close(); }

namespace {
/// Copies a value into a reused slot, keeping the slot's text buffer where it can.
void assignValue(StoreValue& to, const StoreValue& from) {
    const auto* text = std::get_if<std::string>(&from);
    if (!text) {
        to = from;
    } else if (auto* slot = std::get_if<std::string>(&to)) {
        *slot = *text;
    } else {
        to.emplace<std::string>(*text);
    }
}
}  // namespace

void StoreWriter::set(std::string_view key, const StoreValue& value, Mark& mark) {
    if (closed_) return;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (mark.batch == batch_) {
            assignValue(pending_.at(mark.slot).value, value);
            return;
        }
        Op& op = push(wake);
        op.deleteAll = false;
        op.key.assign(key);
        assignValue(op.value, value);
        mark = {batch_, static_cast<uint32_t>(pending_.size() - 1)};
    }
    if (wake) wakeWriter();
}

void StoreWriter::deleteAll() {
    if (closed_) return;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        push(wake).deleteAll = true;
    }
    if (wake) wakeWriter();
}

StoreWriter::Op& StoreWriter::push(bool& wake) {
    if (pending_.empty()) {
        batchStart_ = Clock::now();
        // Only the first change of a batch may wake a sleeping writer; the others make no
        // system call.
        wake = idle_;
        idle_ = false;
    }
    return pending_.push();
}

void StoreWriter::wakeWriter() {
    {
        std::lock_guard lock(sleepMutex_);
        wakeWanted_ = true;
    }
    wake_.notify_one();
}

void StoreWriter::flush() {
    if (closed_) return;
    uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = ++flushWanted_;
    }
    wakeWriter();
    std::unique_lock lock(sleepMutex_);
    flushed_.wait(lock, [&] { return flushDone_ >= ticket; });
}

void StoreWriter::close() {
    if (closed_) return;
    closed_ = true;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wakeWriter();
    thread_.join();
    if (!unwritten_.empty()) {
        log(true, "SaveStore: closed while " + def_.file.string() +
                      " refuses writes; the last changes were not saved");
    }
}

void StoreWriter::run() {
    // Making the file costs several syncs: do it now rather than in the first batch.
    // A failure here is reported; the retries wait until there is something to write.
    if (!def_.quarantine || def_.quarantine->done()) {
        std::string error;
        if (write(error)) {
            def_.unwritableTold = false;
        } else {
            reportFailure(error);
        }
    }
    uint64_t done = 0;
    Clock::time_point lastWork = Clock::now();
    for (;;) {
        bool urgent, work;
        Clock::time_point due;
        // While the game keeps changing values the writer looks for them every flushInterval,
        // so that a Set never has to wake it; after a quiet spell it sleeps until woken.
        bool watch = Clock::now() - lastWork < kWatchAfterWork;
        {
            std::lock_guard lock(mutex_);
            urgent = stop_ || flushWanted_ != done;
            work = urgent || !pending_.empty() || retry_;
            idle_ = !work && !watch;
            // Let the batch gather until its first change is flushInterval old.
            due = retry_ ? nextRetry_ : batchStart_ + def_.flushInterval;
        }
        {
            std::unique_lock lock(sleepMutex_);
            if (!work) {
                if (watch) {
                    wake_.wait_for(lock, def_.flushInterval, [&] { return wakeWanted_; });
                } else {
                    wake_.wait(lock, [&] { return wakeWanted_; });
                }
                wakeWanted_ = false;
                continue;
            }
            // Only a flush or close wakes the writer early here.
            if (!urgent) wake_.wait_until(lock, due, [&] { return wakeWanted_; });
            wakeWanted_ = false;
        }

        uint64_t ticket;
        bool stopping;
        {
            std::lock_guard lock(mutex_);
            ticket = flushWanted_;
            stopping = stop_;
            taken_.swap(pending_);
            ++batch_;
        }
        lastWork = Clock::now();
        apply(taken_);
        attempt();
        done = ticket;
        {
            std::lock_guard lock(sleepMutex_);
            flushDone_ = ticket;
        }
        flushed_.notify_all();
        if (stopping) return;
    }
}

void StoreWriter::apply(OpBuffer& ops) {
    for (size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops.at(i);
        if (op.deleteAll) {
            unwritten_.values.clear();
            unwritten_.deleteAll = true;
        } else {
            // Copied, not moved: the op keeps its buffers for the main thread to reuse.
            unwritten_.values.insert_or_assign(op.key, op.value);
        }
    }
    ops.clear();
}

void StoreWriter::attempt() {
    bool pendingMove = def_.quarantine && !def_.quarantine->done();
    if (unwritten_.empty() && !pendingMove) return;
    std::string error;
    if (write(error)) {
        def_.unwritableTold = false;
        unwritten_.deleteAll = false;
        unwritten_.values.clear();
        retry_ = false;
        if (failing_.exchange(false, std::memory_order_acq_rel)) {
            log(false, "SaveStore: writing " + def_.file.string() + " works again");
        }
        return;
    }
    retry_ = true;
    nextRetry_ = Clock::now() + kRetryInterval;
    reportFailure(error);
}

void StoreWriter::reportFailure(const std::string& error) {
    // One line when the trouble starts, not one per retry.
    const bool told = std::exchange(def_.unwritableTold, false);
    if (!failing_.exchange(true, std::memory_order_acq_rel) && !told) {
        log(true, "SaveStore: cannot write " + def_.file.string() + ": " + error +
                      "; keeping the values in memory and retrying every " +
                      std::to_string(kRetryInterval.count()) + " ms");
    }
}

bool StoreWriter::write(std::string& error) {
    if (def_.quarantine && !def_.quarantine->done()) {
        if (!def_.quarantine->moveAside(error)) return false;
        log(false, "SaveStore: moved the corrupt file " + def_.file.string() + " to " +
                       def_.quarantine->target().string());
    }
    if (!connection_) {
        auto connection = std::make_unique<Connection>();
        std::string note;
        if (!connection->open(def_.file, error, note)) return false;
        if (!note.empty()) log(false, "SaveStore: " + def_.file.string() + ": " + note);
        connection_ = std::move(connection);
    }
    if (unwritten_.empty()) return true;
    if (!connection_->commit(unwritten_, error)) {
        // Start from a fresh connection next time: the fault may have left it in any state.
        connection_.reset();
        return false;
    }
    return true;
}

void StoreWriter::log(bool error, const std::string& text) const {
    if (!def_.log) return;
    if (error) {
        def_.log->error(text);
    } else {
        def_.log->info(text);
    }
}

}  // namespace tv::store
