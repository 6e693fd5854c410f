#include "platform/physics/contact_tracker.h"

#include <functional>

namespace tv {

size_t ContactTracker::KeyHash::operator()(const Key& k) const {
    const size_t ha = std::hash<const void*>()(k.a);
    return ha ^ (std::hash<const void*>()(k.b) + 0x9e3779b97f4a7c15ull + (ha << 6) + (ha >> 2));
}

ContactTracker::Key ContactTracker::keyOf(const ContactPair& p) {
    // Either order names the same pair.
    return p.a < p.b ? Key{p.a, p.b} : Key{p.b, p.a};
}

std::vector<ContactTracker::Event> ContactTracker::update(const std::vector<ContactPair>& touching) {
    std::vector<Event> events;
    std::vector<ContactPair> next;
    std::unordered_map<Key, size_t, KeyHash> nextIndex;
    next.reserve(touching.size());
    for (const ContactPair& p : touching) {
        const Key k = keyOf(p);
        if (nextIndex.count(k)) continue;
        nextIndex.emplace(k, next.size());
        next.push_back(p);
        events.push_back({index_.count(k) ? Phase::Stay : Phase::Enter, p});
    }
    for (const ContactPair& p : pairs_) {
        if (!nextIndex.count(keyOf(p))) events.push_back({Phase::Exit, p});
    }
    pairs_ = std::move(next);
    index_ = std::move(nextIndex);
    return events;
}

std::vector<ContactTracker::Event> ContactTracker::forget(const Collider* c) {
    std::vector<Event> events;
    std::vector<ContactPair> kept;
    for (const ContactPair& p : pairs_) {
        if (p.a == c || p.b == c) {
            events.push_back({Phase::Exit, p});
        } else {
            kept.push_back(p);
        }
    }
    if (events.empty()) return events;
    pairs_ = std::move(kept);
    index_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i) index_.emplace(keyOf(pairs_[i]), i);
    return events;
}

void ContactTracker::clear() {
    pairs_.clear();
    index_.clear();
}

}  // namespace tv
