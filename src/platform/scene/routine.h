#pragma once
// Timed routines as C++20 coroutines. A routine is owned by the component that started it,
// is resumed by the frame loop after the frame updates, and ends with its owner.
//
//     Routine Save_money_diamond() {
//         for (;;) {
//             co_await wait(2.0);
//             ...
//         }
//     }
//
// A local that keeps a scene object or component across a wait is a Ref (platform/scene/ref.h):
// the target may be removed while the routine sleeps.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv {

class Component;
class RoutineScheduler;
class Log;

/// Something a routine can wait for (a web request, an ad load).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
};

/// What a suspended routine waits for.
struct RoutineWake {
    enum class Kind { None, Seconds, NextFrame, Until, Operation };
    Kind kind = Kind::None;
    double seconds = 0;        // requested wait for Seconds
    double at = 0;             // game time at which Seconds resumes; set by the scheduler
    uint64_t frame = 0;        // frame in which the routine suspended
    std::function<bool()> until;
    std::shared_ptr<const AsyncOperation> operation;
};

class Routine {
public:
    struct promise_type {
        RoutineWake wake;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine frame to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

/// Awaitable that records a wake condition in the routine's promise.
struct RoutineAwaiter {
    RoutineWake wake;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        // Most waits carry no condition or operation; leave those members alone then.
        RoutineWake& w = h.promise().wake;
        w.kind = wake.kind;
        w.seconds = wake.seconds;
        if (wake.until || w.until) w.until = std::move(wake.until);
        if (wake.operation || w.operation) w.operation = std::move(wake.operation);
    }
    void await_resume() const noexcept {}
};

/// Wait a number of seconds of game time.
RoutineAwaiter wait(double seconds);
/// Wait until the next frame's routine step.
RoutineAwaiter nextFrame();
/// Wait until the condition holds; checked once per frame.
RoutineAwaiter waitUntil(std::function<bool()> condition);
/// Wait until an asynchronous operation reports done.
RoutineAwaiter waitFor(std::shared_ptr<const AsyncOperation> operation);

/// Identifies a started routine; 0 is "none".
using RoutineId = uint64_t;

/// Runs every routine of a scene. Routines whose wait is over resume in the order they were
/// started. Routines waiting for a time sit in a timer queue and cost nothing until they are
/// due; only those waiting for a frame, a condition or an operation are looked at every frame.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    explicit RoutineScheduler(Log* log = nullptr) : log_(log) {}
    /// Runs the routine at once up to its first wait, like the platform does.
    RoutineId start(Component* owner, std::string name, Routine routine);
    void stop(RoutineId id);
    /// Stops the routines of one owner, or only those started under `name`.
    void stopAll(const Component* owner);
    void stopNamed(const Component* owner, const std::string& name);
    bool isRunning(RoutineId id) const;
    size_t countRunning(const Component* owner) const;

    /// Resumes every routine whose wait is over.
    void resumeDue(double now, uint64_t frame);
    /// The clock that waits started outside resumeDue (from a frame update) count from.
    void setClock(double now, uint64_t frame) {
        now_ = now;
        frame_ = frame;
    }

private:
    enum class Place : uint8_t { None, Timer, Polled, Due };
    struct Entry {
        RoutineId id = 0;
        Component* owner = nullptr;
        std::string name;
        Routine::Handle handle;
        size_t heapPos = 0;  // in the timer queue
        Place place = Place::None;
        bool stopped = false;
        bool running = false;
    };
    bool resume(Entry& e);
    bool due(const Entry& e) const;
    void place(Entry& e, std::vector<Entry*>& polled);
    void markStopped(Entry& e, bool dropFromOwner);
    void endHandle(Entry& e);
    void release(Entry& e);
    void flushEnded();
    // The timer queue keeps its keys beside the entries so that ordering it reads no entry.
    struct Timer {
        double at;       // a wait of NaN never ends
        RoutineId id;    // equal times keep start order
        uint64_t frame;  // frame in which the wait began
        Entry* entry;
    };
    void heapPush(const Timer& t);
    Timer heapPop();
    void heapRemove(size_t i);
    void heapSet(size_t i, const Timer& t) {
        timers_[i] = t;
        t.entry->heapPos = i;
    }
    void siftUp(size_t i, Timer t);
    void siftDown(size_t i);
    void takeDueTimers(double limit);
    static bool earlier(const Timer& a, const Timer& b) { return a.at < b.at || (a.at == b.at && a.id < b.id); }

    // Every entry not yet freed, stopped ones included until no list holds them.
    std::unordered_map<RoutineId, Entry> entries_;
    std::unordered_map<const Component*, std::vector<Entry*>> byOwner_;  // running ones only
    std::vector<Timer> timers_;           // min-heap on (at, id)
    std::vector<Entry*> polled_;          // checked every frame, in start order
    std::vector<Entry*> nextPolled_;      // polled_ of the next frame, built during a pass
    std::vector<Entry*> startedInPass_;   // wait for the next pass
    std::vector<Timer> dueTimers_;
    std::vector<size_t> visit_;           // heap slots still to look at while counting due timers
    std::vector<Routine::Handle> ended_;  // frames freed once no routine runs
    RoutineId nextId_ = 1;
    double now_ = 0;
    uint64_t frame_ = 0;
    int depth_ = 0;  // >0 while a routine runs
    bool inPass_ = false;
    Log* log_;
};

}  // namespace tv
