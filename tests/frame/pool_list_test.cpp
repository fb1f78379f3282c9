// The pool list the enemies, shots and effects are kept in: taking, walking, removing, and the
// asserts that guard its links in the test and sanitizer builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/pool_list.h"

namespace {

std::vector<int> InUse(PoolList<5>& list) {
    std::vector<int> seen;
    list.Walk([&](int i) {
        seen.push_back(i);
        return true;
    });
    return seen;
}

TEST(PoolList, TakesInOrderAndRefusesWhenFull) {
    PoolList<5> list;
    list.Reset();
    for (int want : {1, 2, 3, 4}) EXPECT_EQ(list.Take(), want);
    EXPECT_EQ(list.Take(), -1);
    EXPECT_EQ(InUse(list), (std::vector<int>{1, 2, 3, 4}));
}

TEST(PoolList, RemovedRecordsAreTakenAgainFirst) {
    struct Case {
        std::vector<int> removed;   // records the walk drops
        std::vector<int> left;      // what is in use after it, oldest first
        int nextTaken;
    };
    for (const Case& c : {Case{{2}, {1, 3, 4}, 2}, Case{{4}, {1, 2, 3}, 4}, Case{{1, 3}, {2, 4}, 3},
                          Case{{1, 2, 3, 4}, {}, 4}}) {
        PoolList<5> list;
        list.Reset();
        for (int i = 0; i < 4; ++i) list.Take();
        list.Walk([&](int i) { return std::find(c.removed.begin(), c.removed.end(), i) == c.removed.end(); });
        EXPECT_EQ(InUse(list), c.left) << c.removed.size();
        EXPECT_EQ(list.Take(), c.nextTaken) << c.removed.size();
    }
}

TEST(PoolList, RecordsTakenDuringAWalkAreVisitedByIt) {
    PoolList<5> list;
    list.Reset();
    list.Take();
    std::vector<int> seen;
    list.Walk([&](int i) {
        seen.push_back(i);
        if (i < 3) list.Take();
        return true;
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

// The test build keeps assert() on: a broken link stops at once instead of walking freed records.
TEST(PoolListDeathTest, BrokenLinksStopTheProgram) {
    EXPECT_DEATH(
        {
            PoolList<5> list;
            list.Reset();
            list.Take();
            list.Remove(1, 2);   // 2 is not the record before 1
        },
        "next\\[previous\\] == current");
    EXPECT_DEATH(
        {
            PoolList<5> list;
            list.Reset();
            list.Take();
            list.Remove(0, 0);   // the head is never removed
        },
        "current > 0");
}

}  // namespace
