/*
 * Compares each step's touching pairs with those of the step before. The pairs lie in a list in
 * the order found, one map leads from a pair to its place in that list, and another from a
 * collider to its partners. All three must change together, or forget() would miss exits or blank
 * the wrong pair.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <functional>

namespace tv {

size_t ContactTracker::KeyHash::operator()(const Key& k) const {
    const size_t ha = std::hash<const void*>()(k.a);
    return ha ^ (std::hash<const void*>()(k.b) + 0x9e3779b97f4a7c15ull + (ha << 6) + (ha >> 2));
}

ContactTracker::Key ContactTracker::keyOf(const Collider* a, const Collider* b) {
    // Either order names the same pair.
    return a < b ? Key{a, b} : Key{b, a};
}

void ContactTracker::link(const Collider* c, const Collider* other) { partners_[c].push_back(other); }

void ContactTracker::unlink(const Collider* c, const Collider* other) {
    auto it = partners_.find(c);
    if (it == partners_.end()) return;
    auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), other);
    if (at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
    if (list.empty()) partners_.erase(it);
}

std::vector<ContactTracker::Event> ContactTracker::update(const std::vector<ContactPair>& touching) {
    // Pairs that go on touching cost one look-up; only those that start or end touch the
    // partner lists.
    const uint64_t step = ++step_;
    std::vector<Event> events;
    std::vector<ContactPair> next;
    std::vector<bool> stillTouching(pairs_.size(), false);
    next.reserve(touching.size());
    for (const ContactPair& p : touching) {
        // If a pair was at index 3 last step and comes first now, the insert fails,
        // stillTouching[3] is set and its index becomes 0.
        auto [it, added] = known_.try_emplace(keyOf(p.a, p.b), Known{next.size(), step});
        if (!added) {
            // The first contact seen for a pair supplies its point and normal.
            if (it->second.step == step) continue;  // a duplicate within this step
            stillTouching[it->second.index] = true;
            it->second = Known{next.size(), step};
        } else {
            link(p.a, p.b);
            if (p.b != p.a) link(p.b, p.a);
        }
        next.push_back(p);
        events.push_back({added ? Phase::Enter : Phase::Stay, p});
    }
    for (size_t i = 0; i < pairs_.size(); ++i) {
        const ContactPair& p = pairs_[i];
        // An empty slot was forgotten between steps and its exit has already been handed out.
        if (!p.a || stillTouching[i]) continue;
        events.push_back({Phase::Exit, p});
        known_.erase(keyOf(p.a, p.b));
        unlink(p.a, p.b);
        if (p.b != p.a) unlink(p.b, p.a);
    }
    pairs_ = std::move(next);
    return events;
}

std::vector<ContactTracker::Event> ContactTracker::forget(const Collider* c) {
    std::vector<Event> events;
    auto it = partners_.find(c);
    if (it == partners_.end()) return events;
    // The list is moved out first, since the loop edits the other entries of partners_.
    const std::vector<const Collider*> others = std::move(it->second);
    partners_.erase(it);
    std::vector<size_t> gone;
    gone.reserve(others.size());
    for (const Collider* other : others) {
        auto known = known_.find(keyOf(c, other));
        if (known == known_.end()) continue;
        gone.push_back(known->second.index);
        known_.erase(known);
        if (other != c) unlink(other, c);
    }
    // Partner lists lose their order when unlink() swaps entries, so sorting by index brings back
    // the order found.
    std::sort(gone.begin(), gone.end());
    for (size_t i : gone) {
        events.push_back({Phase::Exit, pairs_[i]});
        // The slot is blanked rather than erased, which keeps the indices held in known_ right for
        // the other pairs.
        pairs_[i].a = pairs_[i].b = nullptr;
    }
    return events;
}

void ContactTracker::clear() {
    pairs_.clear();
    known_.clear();
    partners_.clear();
}

}  // namespace tv
