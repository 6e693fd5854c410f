#pragma once
// The background writer of SaveStore: takes the Sets of the main thread in batches and commits
// each batch in one transaction on its own SQLite connection.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/store/save_store.h"
#include "platform/store/store_file.h"

namespace tv::store {

/// Heterogeneous lookup by string_view, so that a Get never builds a std::string.
/// operator() is deliberately not noexcept: libstdc++ then keeps each key's hash in its node,
/// so that growing the table relinks nodes without hashing every key again.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
template <class V>
using KeyMap = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;

struct WriterDef {
    std::filesystem::path file;
    /// Longest time a Set waits in memory before its batch is committed. [Limit: 1..50 ms]
    std::chrono::milliseconds flushInterval{20};
    Log* log = nullptr;
    /// A corrupt file still at `file` that must be moved away before anything is written.
    std::optional<Quarantine> quarantine;
    /// The log has said already that the file cannot be written: the first failure adds no line.
    bool unwritableTold = false;
};

/// A mutex for critical sections of a few hundred nanoseconds: it spins before it sleeps,
/// so that the holder never has to wake a sleeper with a system call on the way out.
class SpinFirstMutex {
public:
    void lock() {
        for (int i = 0; i < kSpins; ++i) {
            if (mutex_.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
            asm volatile("yield");
#endif
        }
        mutex_.lock();
    }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    // A few microseconds: far longer than the other side ever holds it, unless that thread
    // was preempted, and then sleeping is right.
    static constexpr int kSpins = 256;
    std::mutex mutex_;
};

class StoreWriter {
public:
    using Clock = std::chrono::steady_clock;
    /// Time between two attempts while the disk refuses writes.
    static constexpr std::chrono::milliseconds kRetryInterval{500};
    /// How long after its last batch the writer keeps looking for changes by itself.
    static constexpr std::chrono::seconds kWatchAfterWork{5};

    /// Kept by the caller next to each value: where that key's change waits in the current
    /// batch, so that setting the key again overwrites it there instead of queueing another.
    struct Mark {
        uint64_t batch = UINT64_MAX;
        uint32_t slot = 0;
    };

    explicit StoreWriter(WriterDef def);
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Main thread only. Each takes the lock just long enough to note the change.
    void set(std::string_view key, const StoreValue& value, Mark& mark);
    void deleteAll();
    void flush();
    /// Final flush, then the thread ends. Safe to call twice.
    void close();

    bool failing() const { return failing_.load(std::memory_order_acquire); }

private:
    struct Op {
        bool deleteAll = false;
        std::string key;
        StoreValue value;
    };

    /// The changes of one batch. The main thread fills one buffer while the writer reads the
    /// other; they are swapped, never freed, so that a Set neither allocates (the ops and
    /// their text buffers are reused) nor frees memory that another thread allocated, and
    /// never moves earlier ops as a vector would when it grows.
    class OpBuffer {
    public:
        Op& push() {
            if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<Op[]>(kChunk));
            return at(size_++);
        }
        Op& at(size_t i) { return chunks_[i / kChunk][i % kChunk]; }
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        /// Keeps every op and its buffers for reuse.
        void clear() { size_ = 0; }
        void swap(OpBuffer& other) noexcept {
            chunks_.swap(other.chunks_);
            std::swap(size_, other.size_);
        }

    private:
        static constexpr size_t kChunk = 256;
        std::vector<std::unique_ptr<Op[]>> chunks_;
        size_t size_ = 0;
    };

    /// What the file lacks: the coalesced effect of every op taken but not yet committed.
    struct Unwritten {
        bool deleteAll = false;
        KeyMap<StoreValue> values;
        bool empty() const { return !deleteAll && values.empty(); }
    };
    class Connection;

    /// Appends an op to the current batch; the caller holds the lock. Returns it and
    /// whether the writer must be woken.
    Op& push(bool& wake);
    void wakeWriter();
    void run();
    void apply(OpBuffer& ops);
    /// One attempt to make the file hold everything taken so far; logs state changes.
    void attempt();
    bool write(std::string& error);
    void reportFailure(const std::string& error);
    void log(bool error, const std::string& text) const;

    WriterDef def_;

    // Shared with the main thread, under mutex_, which either side holds only for a few
    // steps without a system call.
    SpinFirstMutex mutex_;
    OpBuffer pending_;
    uint64_t batch_ = 0;  // counts swaps: a Mark of an older batch is stale
    Clock::time_point batchStart_;
    uint64_t flushWanted_ = 0;
    bool idle_ = false;  // the writer sleeps until woken
    bool stop_ = false;

    // Sleeping and waking, under sleepMutex_: kept apart from mutex_ so that a Set never
    // meets a thread that sleeps on the lock it needs.
    std::mutex sleepMutex_;
    std::condition_variable wake_;
    std::condition_variable flushed_;
    bool wakeWanted_ = false;
    uint64_t flushDone_ = 0;

    // Set while the last attempt failed; read by writeFailing() on the main thread.
    std::atomic<bool> failing_{false};

    // Writer thread only.
    OpBuffer taken_;
    Unwritten unwritten_;
    bool retry_ = false;
    Clock::time_point nextRetry_;
    std::unique_ptr<Connection> connection_;

    bool closed_ = false;  // main thread only
    std::thread thread_;
};

}  // namespace tv::store
