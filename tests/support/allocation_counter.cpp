/*
 * While counting is true, every malloc, calloc and realloc SDL makes through its memory functions,
 * and every global operator new, adds one to allocations. Frees pass uncounted to SDL's original
 * free. The hooks are installed during static initialisation by the initializer of installed,
 * which captures the original functions first so each hook can forward to them.
 */
#include "allocation_counter.h"

#include <SDL.h>

#include <cstdlib>
#include <new>

namespace allocation_counter {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

namespace {

SDL_malloc_func originalMalloc;
SDL_calloc_func originalCalloc;
SDL_realloc_func originalRealloc;
SDL_free_func originalFree;

void* CountingMalloc(size_t n) {
    if (counting) ++allocations;
    return originalMalloc(n);
}
void* CountingCalloc(size_t n, size_t size) {
    if (counting) ++allocations;
    return originalCalloc(n, size);
}
void* CountingRealloc(void* p, size_t n) {
    if (counting) ++allocations;
    return originalRealloc(p, n);
}

}  // namespace

const bool installed = [] {
    SDL_GetOriginalMemoryFunctions(&originalMalloc, &originalCalloc, &originalRealloc, &originalFree);
    // SDL_SetMemoryFunctions returns 0 on success.
    return SDL_SetMemoryFunctions(CountingMalloc, CountingCalloc, CountingRealloc, originalFree) == 0;
}();

}  // namespace allocation_counter

// The counting operator new takes its memory from malloc, so its delete gives it back to free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    if (allocation_counter::counting) ++allocation_counter::allocations;
    // A zero-byte request takes one byte so new still gets a usable pointer from malloc.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
