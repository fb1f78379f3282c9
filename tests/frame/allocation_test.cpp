// The frame loop allocates nothing once the game has loaded: neither the game's own code
// (operator new) nor the kit underneath it (SDL's allocator).
#include <SDL.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <new>

#include "headless_test.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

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

const bool installed = [] {
    SDL_GetOriginalMemoryFunctions(&originalMalloc, &originalCalloc, &originalRealloc, &originalFree);
    return SDL_SetMemoryFunctions(CountingMalloc, CountingCalloc, CountingRealloc, originalFree) == 0;
}();

}  // namespace

// The counting operator new takes its memory from malloc, so its delete gives it back to free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using AllocationTest = HeadlessTest;

TEST_F(AllocationTest, FramesAfterLoadingAllocateNothing) {
    ASSERT_TRUE(installed);
    long during = -1;
    Run("", 200, [&](int frame, const Game&) {
        if (frame == 9) {
            allocations = 0;
            counting = true;
        }
        if (frame == 199) {
            counting = false;
            during = allocations;
        }
    });
    EXPECT_EQ(during, 0);
    FinishRun(game);
}

TEST_F(AllocationTest, PlayingAFloorAllocatesNothing) {
    ASSERT_TRUE(installed);
    // Floor 1 played through to its clear: walking, jumping, shooting, fires, ice, effects.
    Replay replay;
    std::string error;
    std::ifstream in(std::string(FLOORS_DIR) + "/000.replay");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(ParseReplay(text.str(), replay, error)) << error;
    RunStart start;
    start.floor = 0;
    // Counted from the floor's start until it is cleared: the clear itself writes save.dat.
    long during = -1;
    RunReplay(game, replay, replay.TotalFrames(), [&](int frame, const Game& g) {
        if (frame == 0) {
            allocations = 0;
            counting = true;
        }
        if (counting && g.flow.floorOver) {
            counting = false;
            during = allocations;
        }
    }, start);
    EXPECT_EQ(during, 0);
    EXPECT_STREQ(FloorOutcome(game), "cleared");
    FinishRun(game);
}
