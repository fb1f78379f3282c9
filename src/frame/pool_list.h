// The fixed pools of enemies, shots and effects are chained into one list each: record 0 is the
// head and never used, the records from the head's link up to the tail are in use in the order
// they were taken, and the records after the tail are free. A removed record becomes the first
// free one. Taking and walking follow that order, so things are updated and drawn oldest first.
#pragma once
#include <cassert>
#include <cstdint>

template <int N>
struct PoolList {
    int32_t next[N] = {};   // link of each record, -1 after the last
    int32_t tail = 0;       // last record in use; 0 when none is

    void Reset() {
        for (int i = 0; i < N; ++i) next[i] = i + 1 < N ? i + 1 : -1;
        tail = 0;
    }

    // The record that becomes the new tail, or -1 when every record is in use.
    int Take() {
        assert(tail >= 0 && tail < N);
        const int n = next[tail];
        assert(n == -1 || (n > 0 && n < N));
        if (n != -1) tail = n;
        return n;
    }

    // Visits every record in use, oldest first. visit(index) returns false when the record is to
    // be removed; removal keeps the walk going from its predecessor. Records taken during the
    // walk are visited by the same walk.
    template <typename Visit>
    void Walk(Visit visit) {
        if (tail == 0) return;
        int previous = 0;
        for (;;) {
            const int current = next[previous];
            const bool keep = visit(current);
            const bool wasTail = current == tail;
            if (!keep) Remove(current, previous);
            else previous = current;
            if (wasTail) return;
        }
    }

    // Removes `current`, whose predecessor in the list is `previous`.
    void Remove(int current, int previous) {
        assert(current > 0 && current < N && previous >= 0 && previous < N && next[previous] == current);
        if (current == tail) {
            tail = previous;
            return;
        }
        next[previous] = next[current];
        next[current] = next[tail];
        next[tail] = current;
    }
};
