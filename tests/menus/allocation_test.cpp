// The front end's frames allocate nothing: walking the menus, turning the list's pages and
// changing values runs on fixed records only (the game's new and SDL's allocator are counted).
#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "menu_test.h"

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

TEST_F(MenuTest, WalkingTheMenusAllocatesNothing) {
    ASSERT_TRUE(installed);
    SaveProgress(100, true);
    SaveUserFloor(0, "HAUNTED ", 1);
    // Floor list: pages and rows, back; user floor list: modes and rows, back; configuration:
    // every value and a button, without leaving (leaving writes config.dat).
    std::string steps = "1 B1;1 -;";
    for (int i = 0; i < 3; ++i) steps += "1 D;1 -;";
    for (int i = 0; i < 10; ++i) steps += "1 R;1 -;";   // page 10, on back
    steps += "1 B1;1 -;1 D;1 -;1 B1;1 -;1 R;1 -;30 D;1 -;1 L;1 -;";
    for (int i = 0; i < 9; ++i) steps += "1 D;1 -;";    // back
    steps += "1 B1;1 -;1 D;1 -;1 D;1 -;1 B1;1 -;1 B6;1 -;";
    for (int i = 0; i < 9; ++i) steps += "1 D;1 -;1 R;1 -;1 L;1 -;";
    bool reachedConfig = false;
    RunMenus(FromTitle(steps), [&](int frame, const Game& g) {
        if (frame == 9) {
            allocations = 0;
            counting = true;
        }
        if (g.menus.title.entry == kTitleConfig && g.menus.config.entry == kConfigDefaults) reachedConfig = true;
    });
    counting = false;
    EXPECT_TRUE(reachedConfig);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(allocations, 0);
}
