#pragma once
// The persistent key-value store of the game: typed values by exact, case-sensitive key.
// Reads are served from memory; writes reach the file from a background writer thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tv {

class Log;

enum class StoreType { Int, Float, String };
using StoreValue = std::variant<int32_t, float, std::string>;

struct StoreEntry {
    std::string key;
    StoreValue value;
    StoreType type() const { return static_cast<StoreType>(value.index()); }
};

struct SaveStoreDef {
    /// SQLite file; empty keeps everything in memory only (tests).
    std::filesystem::path file;
    /// Longest time a Set waits in memory before the writer commits it. [Limit: 1..50 ms]
    std::chrono::milliseconds flushInterval{20};
    /// Where open, corruption and disk errors are reported; may be null.
    Log* log = nullptr;
    /// How long open waits for a lock another program holds on the file before the run goes
    /// on without saving.
    std::chrono::milliseconds lockWait{5000};
    /// When set, every Set and DeleteAll is appended to this file as it happens, one line each
    /// (store_trace.h), for tools that check what a killed run kept. Empty: no trace, no cost.
    std::filesystem::path trace{};
};

class SaveStore {
public:
    /// Never fails: a file SQLite cannot read or write is moved aside and an empty store is
    /// used; a row of the wrong kind is left out (its key reads as missing), the file kept; a file
    /// that stays locked or cannot be read is never written (the run plays without saving);
    /// an unwritable folder keeps the values in memory and the writer retries.
    static std::unique_ptr<SaveStore> open(const SaveStoreDef& def);
    virtual ~SaveStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    /// Missing key or a value of another type gives 0, 0.0 or the empty text.
    virtual int32_t GetInt(std::string_view key) const = 0;
    virtual float GetFloat(std::string_view key) const = 0;
    virtual std::string GetString(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteAll() = 0;

    /// Every key with its value, sorted by key (state dumps, tests).
    virtual std::vector<StoreEntry> entries() const = 0;
    /// Blocks until everything set so far is committed (or the disk refused it).
    virtual void flush() = 0;
    /// Flushes and stops the writer; later Sets stay in memory only.
    virtual void close() = 0;
    /// True while the last attempt to write the file failed, and for a run that does not save.
    virtual bool writeFailing() const = 0;
};

/// Default file: $XDG_DATA_HOME/torvik/save.db, else ~/.local/share/torvik/save.db.
std::filesystem::path defaultSavePath();

}  // namespace tv
