/*
 * Runs coroutines cooperatively: the scheduler owns their frames, resumes each one when the wait
 * it last suspended on has come due, and destroys it once it has finished, failed or been stopped.
 * The wait helpers only fill in a wake record. After a suspension resume() stamps that record with
 * the current frame and time, and due() later checks it against the clock that resumeDue() sets.
 * Stopping merely marks an entry; collect() frees marked entries while no routine is on the call
 * stack, so a routine may start or stop others, or itself, from its own body.
 */
#include "platform/loop/routine.h"

#include <algorithm>
#include <cassert>

#include "platform/base/log.h"

namespace tv {

// The source is emptied so that one frame is never destroyed by two routines. Without the
// self-check, assigning a routine to itself would destroy its frame.
Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Only the length is stored here; resume() turns it into a wake time, so wait(2) reached when now_
// is 10 wakes at 12.
RoutineAwaiter wait(double seconds) {
    RoutineAwaiter a;
    a.wake.kind = RoutineWake::Kind::Seconds;
    a.wake.seconds = seconds;
    return a;
}

RoutineAwaiter nextFrame() {
    RoutineAwaiter a;
    a.wake.kind = RoutineWake::Kind::NextFrame;
    return a;
}

RoutineAwaiter waitUntil(std::function<bool()> condition) {
    RoutineAwaiter a;
    a.wake.kind = RoutineWake::Kind::Until;
    a.wake.until = std::move(condition);
    return a;
}

RoutineAwaiter waitFor(std::shared_ptr<const AsyncOperation> operation) {
    RoutineAwaiter a;
    a.wake.kind = RoutineWake::Kind::Operation;
    a.wake.operation = std::move(operation);
    return a;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        if (e->handle) e->handle.destroy();
    }
}

RoutineId RoutineScheduler::start(Component* owner, std::string name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    // Entries are held by pointer because a running routine may start another: the vector can then
    // grow without moving the Entry that resume() is still using.
    entries_.push_back(std::make_unique<Entry>(Entry{nextId_++, owner, std::move(name), h}));
    Entry& e = *entries_.back();
    // The id is copied now, since a routine that ends before its first wait is freed by collect()
    // below.
    const RoutineId id = e.id;
    resume(e);
    if (depth_ == 0) collect();
    return id;
}

void RoutineScheduler::resume(Entry& e) {
    e.running = true;
    ++depth_;
    e.handle.resume();
    --depth_;
    e.running = false;
    auto& p = e.handle.promise();
    // The stored exception is rethrown only to read its message; it ends this routine and does not
    // reach the caller.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            if (log_) log_->error("routine '" + e.name + "' ended by an error: " + ex.what());
        } catch (...) {
            if (log_) log_->error("routine '" + e.name + "' ended by an unknown error");
        }
        e.stopped = true;
        return;
    }
    if (e.handle.done()) {
        e.stopped = true;
        return;
    }
    // Waits count from the moment the routine suspended.
    p.wake.frame = frame_;
    if (p.wake.kind == RoutineWake::Kind::Seconds) p.wake.at = now_ + p.wake.seconds;
}

bool RoutineScheduler::due(const Entry& e) const {
    const RoutineWake& w = e.handle.promise().wake;
    if (frame_ <= w.frame) return false;  // never twice in the frame that suspended it
    switch (w.kind) {
        case RoutineWake::Kind::None:
        case RoutineWake::Kind::NextFrame: return true;
        // A small tolerance keeps 120 frames of 1/60 s equal to 2 s.
        case RoutineWake::Kind::Seconds: return now_ + 1e-7 >= w.at;
        // A missing condition, like a missing operation below, counts as fulfilled.
        case RoutineWake::Kind::Until: return !w.until || w.until();
        case RoutineWake::Kind::Operation: return !w.operation || w.operation->isDone();
    }
    return true;
}

void RoutineScheduler::resumeDue(double now, uint64_t frame) {
    setClock(now, frame);
    // Routines started during this pass wait for the next one.
    const size_t count = entries_.size();
    // An index survives the vector growing when a resumed routine starts another.
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        // An earlier routine in this pass may have stopped this one, and resuming a coroutine that
        // is already executing is undefined behaviour.
        if (e.stopped || e.running) continue;
        if (due(e)) resume(e);
    }
    if (depth_ == 0) collect();
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e->id == id) e->stopped = true;
    }
    if (depth_ == 0) collect();
}

void RoutineScheduler::stopAll(const Component* owner) {
    for (auto& e : entries_) {
        if (e->owner == owner) e->stopped = true;
    }
    if (depth_ == 0) collect();
}

void RoutineScheduler::stopNamed(const Component* owner, const std::string& name) {
    for (auto& e : entries_) {
        if (e->owner == owner && e->name == name) e->stopped = true;
    }
    if (depth_ == 0) collect();
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == id && !e->stopped; });
}

size_t RoutineScheduler::countRunning(const Component* owner) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->owner == owner && !e->stopped;
    }));
}

void RoutineScheduler::collect() {
    // A frame that is still executing (a routine that stopped itself) is freed once it is back.
    std::vector<std::unique_ptr<Entry>> keep;
    keep.reserve(entries_.size());
    for (auto& e : entries_) {
        if (e->stopped && !e->running) {
            e->handle.destroy();
        } else {
            keep.push_back(std::move(e));
        }
    }
    entries_.swap(keep);
}

}  // namespace tv
