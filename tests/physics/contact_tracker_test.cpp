#include <gtest/gtest.h>

#include "platform/physics/contact_tracker.h"

using namespace tv;

namespace {

// The tracker only compares collider addresses; these are never dereferenced.
Collider* col(int i) { return reinterpret_cast<Collider*>(static_cast<uintptr_t>(0x1000 + 16 * i)); }

ContactPair pair(int a, int b) { return ContactPair{col(a), col(b)}; }

std::string describe(const std::vector<ContactTracker::Event>& events) {
    std::string out;
    for (const auto& e : events) {
        const char* phase = e.phase == ContactTracker::Phase::Enter ? "enter" : e.phase == ContactTracker::Phase::Stay ? "stay" : "exit";
        auto n = [](Collider* c) { return std::to_string((reinterpret_cast<uintptr_t>(c) - 0x1000) / 16); };
        out += std::string(out.empty() ? "" : " ") + phase + ":" + n(e.pair.a) + "-" + n(e.pair.b);
    }
    return out;
}

TEST(ContactTracker, ReportsInTheOrderFoundAndForgetsOneColliderWithoutDisturbingTheRest) {
    ContactTracker t;
    // A duplicate and the reversed pair name the same contact.
    EXPECT_EQ(describe(t.update({pair(1, 2), pair(3, 1), pair(2, 1), pair(4, 5), pair(1, 6)})),
              "enter:1-2 enter:3-1 enter:4-5 enter:1-6");
    EXPECT_EQ(describe(t.update({pair(4, 5), pair(1, 6), pair(1, 2), pair(3, 1)})), "stay:4-5 stay:1-6 stay:1-2 stay:3-1");
    EXPECT_EQ(t.size(), 4u);
    // Exits come in the order the pairs were found in the last step.
    EXPECT_EQ(describe(t.forget(col(1))), "exit:1-6 exit:1-2 exit:3-1");
    EXPECT_EQ(describe(t.forget(col(1))), "");
    EXPECT_EQ(t.size(), 1u);
    // A forgotten pair is not reported again as leaving; touching again is a new contact.
    EXPECT_EQ(describe(t.update({pair(6, 1), pair(4, 5)})), "enter:6-1 stay:4-5");
    EXPECT_EQ(describe(t.update({pair(7, 8)})), "enter:7-8 exit:6-1 exit:4-5");
    EXPECT_EQ(describe(t.forget(col(4))), "");
    EXPECT_EQ(describe(t.forget(col(8))), "exit:7-8");
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(describe(t.update({})), "");
}

}  // namespace
