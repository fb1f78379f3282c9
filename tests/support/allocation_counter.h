// Counts heap allocations while `counting` is true: the program's operator new (replaced in
// the test program that uses this) and SDL's allocator (through its memory functions).
#pragma once
#include <atomic>

namespace allocation_counter {

extern std::atomic<bool> counting;
extern std::atomic<long> allocations;
extern const bool installed;   // SDL took the counting memory functions

}  // namespace allocation_counter
