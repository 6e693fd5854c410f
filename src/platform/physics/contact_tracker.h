#pragma once
// Turns the touching pairs of each physics step into enter, stay and exit reports, in the order
// the pairs were found, so a replay with the same inputs reports the same sequence.
#include <cstdint>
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
    /// Drops every pair with this collider and returns their exit reports, in the order the
    /// pairs were found. Costs what the collider touches, not what the world does.
    std::vector<Event> forget(const Collider* c);
    void clear();
    size_t size() const { return known_.size(); }

private:
    struct Key {
        const Collider* a;
        const Collider* b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Known {
        size_t index;    ///< In pairs_.
        uint64_t step;   ///< The last update that saw it.
    };
    static Key keyOf(const Collider* a, const Collider* b);
    void link(const Collider* c, const Collider* other);
    void unlink(const Collider* c, const Collider* other);

    std::vector<ContactPair> pairs_;  // last step's pairs in order; forgotten ones have a == null
    std::unordered_map<Key, Known, KeyHash> known_;
    std::unordered_map<const Collider*, std::vector<const Collider*>> partners_;
    uint64_t step_ = 0;
};

}  // namespace tv
