// The game: one window, one loop, one value holding everything that changes.
#include "app/main_loop.h"

int main(int, char**) {
    static Game game;
    // A failed start (no display, a broken install) has been said on standard error.
    return RunProgram(game) == 0 ? 0 : 1;
}
