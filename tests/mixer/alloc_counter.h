// Counts heap allocations made by this program between Start() and Stop(). The test binary
// replaces malloc and its kin (which the C++ allocator also calls) and operator new.
#pragma once

namespace alloc_counter {

bool Available();  // false in sanitizer builds, which bring their own allocator
void Start();
long Stop();       // allocations since Start()

}  // namespace alloc_counter
