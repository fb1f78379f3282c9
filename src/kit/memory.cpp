// How the process's heap is laid out for loading. The first loading pass reads and decodes about
// 30 MB (the tunes stay compressed in memory, pictures and effects are decoded), and on a
// virtual machine the first touch of each 4 KiB page costs several microseconds: two thirds of
// the pass went to page faults. So, once per process, large blocks come from the heap instead of
// being mapped and unmapped one by one, freed memory is kept for the next pass, the heap grows
// in one step and the kernel is asked to back it with 2 MiB pages.
#include "kit/kit.h"
#include "kit/state.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace kit::detail {

void PrepareHeap() {
#if defined(__linux__) && defined(__GLIBC__)
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    constexpr size_t kLargestFromHeap = 32u << 20;   // glibc's ceiling for this setting
    constexpr size_t kKeptWhenFreed = 128u << 20;
    constexpr size_t kGrowth = 64u << 20;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestFromHeap));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptWhenFreed));
    mallopt(M_TOP_PAD, static_cast<int>(kGrowth));
    // One block larger than the free top of the heap makes it grow by the pad now; the whole
    // heap, old and new, is then marked for huge pages. An allocator that does not use the
    // program break (a sanitizer's) leaves the break where it was, and nothing is marked.
    const struct mallinfo2 before = mallinfo2();
    const auto brk = [] { return reinterpret_cast<uintptr_t>(sbrk(0)); };
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (brk() - before.arena + page - 1) & ~(page - 1);
    void* volatile grow = std::malloc(before.keepcost + (1u << 20));
    const uintptr_t end = brk();
    std::free(grow);
    if (end > begin && madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0)
        Log("the heap stays in small pages (madvise: %s)", std::strerror(errno));
#endif
}

}  // namespace kit::detail
