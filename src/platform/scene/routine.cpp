#include "platform/scene/routine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/base/log.h"

namespace tv {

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
    // Frames end in start order, as they began.
    std::vector<Entry*> live;
    live.reserve(entries_.size());
    for (auto& [id, e] : entries_) {
        if (e.handle) live.push_back(&e);
    }
    std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
    for (Entry* e : live) e->handle.destroy();
    for (Routine::Handle h : ended_) h.destroy();
}

RoutineId RoutineScheduler::start(Component* owner, std::string name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    const RoutineId id = nextId_++;
    Entry& e = entries_[id];
    e.id = id;
    e.owner = owner;
    e.name = std::move(name);
    e.handle = h;
    byOwner_[owner].push_back(&e);
    // One started by a routine during the frame's pass waits for the next pass.
    if (resume(e)) place(e, inPass_ ? startedInPass_ : polled_);
    if (depth_ == 0 && !inPass_) flushEnded();
    return id;
}

bool RoutineScheduler::resume(Entry& e) {
    e.running = true;
    ++depth_;
    e.handle.resume();
    --depth_;
    e.running = false;
    auto& p = e.handle.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            if (log_) log_->error("routine '" + e.name + "' ended by an error: " + ex.what());
        } catch (...) {
            if (log_) log_->error("routine '" + e.name + "' ended by an unknown error");
        }
    } else if (!e.handle.done() && !e.stopped) {
        // Waits count from the moment the routine suspended.
        p.wake.frame = frame_;
        if (p.wake.kind == RoutineWake::Kind::Seconds) p.wake.at = now_ + p.wake.seconds;
        return true;
    }
    // Ended, failed, or stopped while it ran.
    markStopped(e, !e.stopped);
    return false;
}

void RoutineScheduler::place(Entry& e, std::vector<Entry*>& polled) {
    const RoutineWake& w = e.handle.promise().wake;
    if (w.kind == RoutineWake::Kind::Seconds) {
        heapPush({std::isnan(w.at) ? std::numeric_limits<double>::infinity() : w.at, e.id, w.frame, &e});
        return;
    }
    e.place = Place::Polled;
    if (polled.empty() || polled.back()->id < e.id) {
        polled.push_back(&e);
        return;
    }
    // Only a routine started from inside another's first run comes out of turn.
    auto pos = polled.end();
    while (pos != polled.begin() && (*(pos - 1))->id > e.id) --pos;
    polled.insert(pos, &e);
}

bool RoutineScheduler::due(const Entry& e) const {
    const RoutineWake& w = e.handle.promise().wake;
    if (frame_ <= w.frame) return false;  // never twice in the frame that suspended it
    switch (w.kind) {
        case RoutineWake::Kind::None:
        case RoutineWake::Kind::NextFrame: return true;
        // A small tolerance keeps 120 frames of 1/60 s equal to 2 s.
        case RoutineWake::Kind::Seconds: return now_ + 1e-7 >= w.at;
        case RoutineWake::Kind::Until: return !w.until || w.until();
        case RoutineWake::Kind::Operation: return !w.operation || w.operation->isDone();
    }
    return true;
}

void RoutineScheduler::resumeDue(double now, uint64_t frame) {
    if (inPass_) return;
    setClock(now, frame);
    inPass_ = true;
    // Timers that are over, minus those that suspended in this very frame.
    takeDueTimers(now_ + 1e-7);
    size_t kept = 0;
    for (const Timer& t : dueTimers_) {
        if (frame_ <= t.frame) {
            heapPush(t);
        } else {
            t.entry->place = Place::Due;
            dueTimers_[kept++] = t;
        }
    }
    dueTimers_.resize(kept);
    const auto byStart = [](const Timer& a, const Timer& b) { return a.id < b.id; };
    if (!std::is_sorted(dueTimers_.begin(), dueTimers_.end(), byStart)) {
        std::sort(dueTimers_.begin(), dueTimers_.end(), byStart);
    }
    // Both lists are in start order; resume from them as one list.
    nextPolled_.clear();
    size_t i = 0, j = 0;
    while (i < polled_.size() || j < dueTimers_.size()) {
        const bool fromTimers = i == polled_.size() || (j < dueTimers_.size() && dueTimers_[j].id < polled_[i]->id);
        Entry& e = fromTimers ? *dueTimers_[j++].entry : *polled_[i++];
        if (e.stopped) {
            e.place = Place::None;
            release(e);
            continue;
        }
        if (!fromTimers && !due(e)) {
            nextPolled_.push_back(&e);
            continue;
        }
        if (e.stopped) {  // its own condition stopped it
            release(e);
            continue;
        }
        e.place = Place::None;
        if (resume(e)) place(e, nextPolled_);
    }
    polled_.swap(nextPolled_);
    polled_.insert(polled_.end(), startedInPass_.begin(), startedInPass_.end());
    startedInPass_.clear();
    dueTimers_.clear();
    inPass_ = false;
    if (depth_ == 0) flushEnded();
}

void RoutineScheduler::markStopped(Entry& e, bool dropFromOwner) {
    e.stopped = true;
    if (dropFromOwner) {
        auto it = byOwner_.find(e.owner);
        if (it != byOwner_.end()) {
            auto& list = it->second;
            list.erase(std::find(list.begin(), list.end(), &e));
            if (list.empty()) byOwner_.erase(it);
        }
    }
    if (e.running) return;  // its frame is still executing; it ends when it is back
    endHandle(e);
    if (e.place == Place::Timer) {
        heapRemove(e.heapPos);
        e.place = Place::None;
    }
    // The pass drops those still in its lists.
    if (e.place == Place::None) release(e);
}

void RoutineScheduler::endHandle(Entry& e) {
    if (!e.handle) return;
    // No frame is freed while a routine runs (one may stop another or itself) or while the pass
    // checks conditions (a condition may stop its own routine).
    if (depth_ > 0 || inPass_) {
        ended_.push_back(e.handle);
    } else {
        e.handle.destroy();
    }
    e.handle = {};
}

void RoutineScheduler::release(Entry& e) { entries_.erase(e.id); }

void RoutineScheduler::flushEnded() {
    while (!ended_.empty()) {
        std::vector<Routine::Handle> ended;
        ended.swap(ended_);
        for (Routine::Handle h : ended) h.destroy();
    }
}

void RoutineScheduler::stop(RoutineId id) {
    auto it = entries_.find(id);
    if (it != entries_.end() && !it->second.stopped) markStopped(it->second, true);
}

void RoutineScheduler::stopAll(const Component* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    std::vector<Entry*> list = std::move(it->second);
    byOwner_.erase(it);
    for (Entry* e : list) markStopped(*e, false);
}

void RoutineScheduler::stopNamed(const Component* owner, const std::string& name) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    std::vector<Entry*> named;
    for (Entry* e : it->second) {
        if (e->name == name) named.push_back(e);
    }
    for (Entry* e : named) markStopped(*e, true);
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && !it->second.stopped;
}

size_t RoutineScheduler::countRunning(const Component* owner) const {
    auto it = byOwner_.find(owner);
    return it == byOwner_.end() ? 0 : it->second.size();
}

void RoutineScheduler::heapPush(const Timer& t) {
    t.entry->place = Place::Timer;
    timers_.emplace_back();
    siftUp(timers_.size() - 1, t);
}

RoutineScheduler::Timer RoutineScheduler::heapPop() {
    const Timer top = timers_.front();
    heapRemove(0);
    return top;
}

void RoutineScheduler::heapRemove(size_t i) {
    timers_[i].entry->place = Place::None;
    const Timer last = timers_.back();
    timers_.pop_back();
    if (i == timers_.size()) return;
    siftUp(i, last);
    siftDown(last.entry->heapPos);
}

void RoutineScheduler::takeDueTimers(double limit) {
    dueTimers_.clear();
    if (timers_.empty() || timers_.front().at > limit) return;
    // The due timers form a subtree at the top of the heap: count them, up to a bound, at the
    // cost of visiting them. A few are popped one by one; when many are due at once, one pass
    // over the queue and a rebuild of what is left is cheaper than popping each, and it takes
    // them in array order, which is start order when they went in together (no sort then).
    const size_t bound = std::max<size_t>(32, timers_.size() / 4);
    size_t count = 0;
    visit_.clear();
    visit_.push_back(0);
    while (!visit_.empty() && count <= bound) {
        const size_t i = visit_.back();
        visit_.pop_back();
        if (timers_[i].at > limit) continue;
        ++count;
        for (size_t child = 2 * i + 1; child <= 2 * i + 2 && child < timers_.size(); ++child) visit_.push_back(child);
    }
    if (count <= bound) {
        while (!timers_.empty() && timers_.front().at <= limit) dueTimers_.push_back(heapPop());
        return;
    }
    size_t left = 0;
    for (const Timer& t : timers_) {
        if (t.at <= limit) {
            t.entry->place = Place::None;
            dueTimers_.push_back(t);
        } else {
            heapSet(left++, t);
        }
    }
    timers_.resize(left);
    for (size_t k = left / 2; k-- > 0;) siftDown(k);
}

void RoutineScheduler::siftUp(size_t i, Timer t) {
    // `t` goes to slot i or above; the slot itself need not hold it yet.
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!earlier(t, timers_[parent])) break;
        heapSet(i, timers_[parent]);
        i = parent;
    }
    heapSet(i, t);
}

void RoutineScheduler::siftDown(size_t i) {
    const Timer t = timers_[i];
    const size_t n = timers_.size();
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n) break;
        if (child + 1 < n && earlier(timers_[child + 1], timers_[child])) ++child;
        if (!earlier(timers_[child], t)) break;
        heapSet(i, timers_[child]);
        i = child;
    }
    heapSet(i, t);
}

}  // namespace tv
