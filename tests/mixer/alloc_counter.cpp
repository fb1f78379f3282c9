/*
 * Replaces the C allocation functions and the plain operator new and delete forms. Each allocation
 * bumps an atomic counter while counting is on, then hands the work to glibc's __libc_ functions.
 * Frees are never counted. Start zeroes the count and turns counting on, and Stop turns it off and
 * returns the total. Under AddressSanitizer none of this is built, and the stubs report that
 * counting is unavailable.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)

namespace alloc_counter {
bool Available() { return false; }
void Start() {}
long Stop() { return 0; }
}  // namespace alloc_counter

#else

namespace {
std::atomic<bool> counting{false};
std::atomic<long> count{0};
// Relaxed atomics are used because only the final total is read, not any ordering with other
// memory.
void Note() {
    if (counting.load(std::memory_order_relaxed)) count.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// glibc's own entry points, so the replacements below can hand the work on.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    Note();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    Note();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    Note();
    return __libc_realloc(p, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
    Note();
    return __libc_memalign(alignment, n);
}
void* memalign(size_t alignment, size_t n) {
    Note();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
    Note();
    void* p = __libc_memalign(alignment, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

void* operator new(size_t n) {
    Note();
    // A zero-size request asks for one byte, so a distinct pointer comes back. Failure throws
    // std::bad_alloc, as operator new must.
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    Note();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }

namespace alloc_counter {
bool Available() { return true; }
void Start() {
    count = 0;
    counting = true;
}
long Stop() {
    counting = false;
    return count;
}
}  // namespace alloc_counter

#endif
