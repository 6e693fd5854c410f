#include "platform/store/save_store.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <pwd.h>
#include <thread>
#include <unistd.h>

#include "platform/base/log.h"
#include "platform/store/store_file.h"
#include "platform/store/store_trace.h"
#include "platform/store/store_writer.h"

namespace tv {
namespace fs = std::filesystem;
using store::KeyMap;
using store::LoadStatus;

namespace {

/// The values live here for the whole run; the writer only ever sees copies.
class MemorySaveStore final : public SaveStore {
public:
    /// `notSaving`: the run plays without a file, though the player has one.
    MemorySaveStore(std::unique_ptr<store::StoreWriter> writer, bool notSaving,
                    std::unique_ptr<store::StoreTrace> trace)
        : writer_(std::move(writer)), trace_(std::move(trace)), notSaving_(notSaving) {
        // The game has about a hundred keys. Growing the table relinks every node in one go
        // (about 100 us at 10,000 keys), so start with room for far more than it needs.
        values_.reserve(kRoomForKeys);
    }
    ~MemorySaveStore() override { MemorySaveStore::close(); }

    void load(std::vector<StoreEntry>&& entries) {
        values_.reserve(std::max(kRoomForKeys, entries.size() * 2));
        for (StoreEntry& e : entries) values_[std::move(e.key)].value = std::move(e.value);
    }

    bool HasKey(std::string_view key) const override {
        assertOwner();
        return values_.find(key) != values_.end();
    }
    int32_t GetInt(std::string_view key) const override { return get<int32_t>(key); }
    float GetFloat(std::string_view key) const override { return get<float>(key); }
    std::string GetString(std::string_view key) const override { return get<std::string>(key); }

    void SetInt(std::string_view key, int32_t value) override { put(key, value); }
    void SetFloat(std::string_view key, float value) override { put(key, value); }
    void SetString(std::string_view key, std::string_view value) override { put(key, value); }

    void DeleteAll() override {
        assertOwner();
        if (trace_) trace_->deleteAll();
        values_.clear();
        if (writer_) writer_->deleteAll();
    }

    std::vector<StoreEntry> entries() const override {
        std::vector<StoreEntry> out;
        out.reserve(values_.size());
        for (const auto& [key, slot] : values_) out.push_back({key, slot.value});
        std::sort(out.begin(), out.end(),
                  [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
        return out;
    }

    void flush() override {
        if (writer_) writer_->flush();
    }

    void close() override {
        if (!writer_) return;
        writer_->close();
        failedAtClose_ = writer_->failing();
        writer_.reset();
    }

    bool writeFailing() const override {
        return writer_ ? writer_->failing() : failedAtClose_ || notSaving_;
    }

private:
    // Reads take no lock: they are only safe on the thread that writes.
    void assertOwner() const {
        assert(std::this_thread::get_id() == owner_ &&
               "SaveStore is for the main thread only: call it from the thread that opened it");
    }

    template <class T>
    T get(std::string_view key) const {
        assertOwner();
        auto it = values_.find(key);
        if (it == values_.end()) return T{};
        const T* value = std::get_if<T>(&it->second.value);
        return value ? *value : T{};
    }

    template <class T>
    void put(std::string_view key, const T& value) {
        assertOwner();
        auto it = values_.find(key);
        if (it == values_.end()) it = values_.try_emplace(std::string(key)).first;
        Slot& slot = it->second;
        using Stored = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;
        if (auto* same = std::get_if<Stored>(&slot.value)) {
            // Replacing a text in place reuses its buffer.
            *same = value;
        } else {
            slot.value.template emplace<Stored>(value);
        }
        // Traced before the writer sees it: a change in the file is then always in the trace,
        // however the process ends.
        if (trace_) trace_->set(key, slot.value);
        if (writer_) writer_->set(key, slot.value, slot.mark);
    }

    struct Slot {
        StoreValue value;
        store::StoreWriter::Mark mark;
    };
    static constexpr size_t kRoomForKeys = 16384;

    KeyMap<Slot> values_;
    std::unique_ptr<store::StoreWriter> writer_;
    std::unique_ptr<store::StoreTrace> trace_;
    bool failedAtClose_ = false;
    bool notSaving_ = false;
    std::thread::id owner_ = std::this_thread::get_id();
};

void logLine(Log* log, bool error, const std::string& text) {
    if (!log) return;
    if (error) {
        log->error(text);
    } else {
        log->info(text);
    }
}

/// Moves a corrupt file aside now, so that the game starts on a clean slate; when that fails
/// the writer keeps trying before it writes anything.
std::optional<store::Quarantine> quarantine(const SaveStoreDef& def, const std::string& reason) {
    store::Quarantine q(def.file);
    std::string error;
    if (q.moveAside(error)) {
        logLine(def.log, true,
                "SaveStore: " + def.file.string() + " is not a valid store (" + reason +
                    "); moved it to " + q.target().string() + " and started with an empty store");
        return std::nullopt;
    }
    logLine(def.log, true,
            "SaveStore: " + def.file.string() + " is not a valid store (" + reason +
                ") and could not be moved to " + q.target().string() + " (" + error +
                "); started with an empty store, kept in memory until the file can be moved");
    return q;
}

/// Rows another tool wrote oddly cost only their own keys: the file and the other keys stay.
void reportOddRows(const SaveStoreDef& def, const store::LoadResult& loaded) {
    constexpr size_t kNamed = 10;
    const std::string where = "SaveStore: " + def.file.string() + ": ";
    for (size_t i = 0; i < loaded.odd.size() && i < kNamed; ++i) {
        logLine(def.log, true,
                where + loaded.odd[i] + "; its key reads as missing, the file keeps the row");
    }
    if (loaded.odd.size() > kNamed) {
        logLine(def.log, true,
                where + std::to_string(loaded.odd.size() - kNamed) + " more rows like these");
    }
}

std::unique_ptr<store::StoreTrace> openTrace(const SaveStoreDef& def) {
    if (def.trace.empty()) return nullptr;
    std::string error;
    auto trace = store::StoreTrace::open(def.trace, error);
    if (!trace) {
        logLine(def.log, true,
                "SaveStore: cannot write the trace file " + def.trace.string() + " (" + error +
                    "); the run goes on without a trace");
    }
    return trace;
}

std::string secondsText(std::chrono::milliseconds ms) {
    std::string text = std::to_string(ms.count() / 1000);
    if (ms.count() % 1000) text += "." + std::to_string(ms.count() % 1000 / 100);
    return text + " s";
}

}  // namespace

std::unique_ptr<SaveStore> SaveStore::open(const SaveStoreDef& def) {
    if (def.file.empty()) return std::make_unique<MemorySaveStore>(nullptr, false, openTrace(def));

    // The writer reports a folder that cannot be made; here it would be a second error line.
    std::error_code ignored;
    fs::path folder = def.file.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ignored);

    store::LoadResult loaded = store::loadStoreFile(def.file, def.lockWait);
    store::WriterDef writer{
        def.file,
        std::clamp(def.flushInterval, std::chrono::milliseconds(1), std::chrono::milliseconds(50)),
        def.log, std::nullopt};
    switch (loaded.status) {
    case LoadStatus::Loaded: {
        logLine(def.log, false,
                "SaveStore: opened " + def.file.string() + " with " +
                    std::to_string(loaded.entries.size()) + " keys");
        reportOddRows(def, loaded);
        if (std::string why = store::whyNotWritable(def.file); !why.empty()) {
            logLine(def.log, true,
                    "SaveStore: " + def.file.string() + " was read, but progress cannot be saved there (" +
                        why + "); this run keeps its changes in memory until the game may write it");
            writer.unwritableTold = true;
        }
        break;
    }
    case LoadStatus::Missing:
        logLine(def.log, false, "SaveStore: opened " + def.file.string() + " as an empty store");
        break;
    case LoadStatus::Corrupt:
        writer.quarantine = quarantine(def, loaded.reason);
        break;
    case LoadStatus::Unreadable: {
        // What was not read must not be written over: its keys would be replaced by this run's.
        const std::string why = loaded.locked ? "is in use by another program (still locked after " +
                                                    secondsText(def.lockWait) + ")"
                                              : "cannot be read (" + loaded.reason + ")";
        logLine(def.log, true,
                "SaveStore: " + def.file.string() + " " + why +
                    "; playing without saving: this run's progress will not be kept, the file is "
                    "left as it is");
        return std::make_unique<MemorySaveStore>(nullptr, true, openTrace(def));
    }
    }
    auto store = std::make_unique<MemorySaveStore>(
        std::make_unique<store::StoreWriter>(std::move(writer)), false, openTrace(def));
    if (loaded.status == LoadStatus::Loaded) store->load(std::move(loaded.entries));
    return store;
}

fs::path defaultSavePath() {
    // The XDG base directory rules ignore a relative path.
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (data && *data && fs::path(data).is_absolute()) {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user && user->pw_dir ? user->pw_dir : ".";
        }
        base = fs::path(home) / ".local" / "share";
    }
    return base / "torvik" / "save.db";
}

}  // namespace tv
