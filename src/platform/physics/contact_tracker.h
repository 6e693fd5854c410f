#pragma once
// Turns the touching pairs of each physics step into enter, stay and exit reports, in the order
// the pairs were found, so a replay with the same inputs reports the same sequence.
#include <unordered_map>
#include <vector>

#include "platform/base/math.h"

namespace tv {

class Collider;

struct ContactPair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    Vec3 point{0};
    Vec3 normal{0, 1, 0};  ///< From b towards a.
};

class ContactTracker {
public:
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        ContactPair pair;
    };

    /// The pairs touching after this step (duplicates allowed); returns this step's reports.
    std::vector<Event> update(const std::vector<ContactPair>& touching);
    /// Drops every pair with this collider and returns their exit reports.
    std::vector<Event> forget(const Collider* c);
    void clear();
    size_t size() const { return pairs_.size(); }

private:
    struct Key {
        const Collider* a;
        const Collider* b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    static Key keyOf(const ContactPair& p);
    std::vector<ContactPair> pairs_;
    std::unordered_map<Key, size_t, KeyHash> index_;
};

}  // namespace tv
