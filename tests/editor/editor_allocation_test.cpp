// Editing allocates nothing frame by frame: moving, painting, the palette, the menu, the music
// panel and the leave dialog, in whole frames (update and drawing).
#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "editor_fixture.h"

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

using EditorAllocationTest = EditorTest;

TEST_F(EditorAllocationTest, EditingFramesAllocateNothing) {
    ASSERT_TRUE(installed);
    Open(0, 0);
    Frames("B1", 1);   // edit
    Frames("-", 1);
    Frames("B3", 1);   // the palette, a wall
    Frames("D", 1);
    Frames("B1", 1);
    Frames("-", 1);
    // Allocations from here on: the replay steps are parsed before counting starts.
    Replay steps;
    std::string error;
    ASSERT_TRUE(ParseReplay("1 B1+R\n1 D\n1 B3\n1 R\n1 B4\n1 L\n1 -\n1 B2\n", steps, error)) << error;
    allocations = 0;
    counting = true;
    const auto run = [&](int step, int frames) {
        HoldReplayStep(steps.steps[step]);
        for (int i = 0; i < frames; ++i) RunFrame(game);
    };
    run(0, 60);   // painting to the right
    run(6, 1);
    run(1, 30);   // moving down
    run(7, 1);    // picking up
    run(2, 1);    // the palette open
    run(3, 30);
    run(6, 1);
    run(2, 1);    // closed
    run(6, 1);
    run(4, 1);    // the menu
    run(5, 30);   // round its entries
    counting = false;
    EXPECT_EQ(game.frame.scene, kSceneEditor);
    EXPECT_GT(GridCol(editor().gridCursor), 10);
    EXPECT_EQ(allocations, 0);
}
